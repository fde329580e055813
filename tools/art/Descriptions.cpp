/*
 * Writes three JSON texts by hand. The art description lists the layout's rectangles and the names
 * of the tall picture's pieces, while the common and character set descriptions are fixed apart
 * from the glyph order they share. Names and comment lines go in without escaping, so they must
 * hold no quotes or backslashes.
 */
#include "tools/art/ArtLayout.h"
#include "tools/art/ArtPieces.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace art
{

namespace
{

// A character's position is its cell in the strip. There are 41 of them, the same number
// charsetDescription writes out twice, so a change here must be made there too.
const char* const glyphOrder = "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Values within 0.0001 of a whole number are written without a fraction. Others get three decimals
// and lose their trailing zeros: 12.5 becomes 12.500 and then 12.5.
std::string number (float v)
{
    char text[32];
    if (std::abs (v - std::round (v)) < 1.0e-4f)
        std::snprintf (text, sizeof (text), "%d", (int) std::round (v));
    else
    {
        std::snprintf (text, sizeof (text), "%.3f", (double) v);
        std::string s (text);
        while (s.back() == '0') s.pop_back();
        return s;
    }
    return text;
}

// The block ends with a comma, so another member has to follow it. Inside, the last line gets
// none, as JSON allows no trailing comma.
std::string comment (std::initializer_list<const char*> lines)
{
    std::string s = "  \"_comment\": [\n";
    size_t i = 0;
    for (const auto* line : lines)
        s += std::string ("    \"") + line + (++i < lines.size() ? "\",\n" : "\"\n");
    return s + "  ],\n";
}

} // namespace

std::string artDescription()
{
    std::ostringstream out;
    out << "{\n"
        << comment ({ "Tarnfell Amplifier art: written by tarnfell_art_generator, which draws the pictures from the same places.",
                      "layout: name -> [x, y, width, height] in design pixels; a point has width and height 0.",
                      "The amp page's pictures (ampStack) stand in a tall picture 1152 x 1728 that slides up." })
        << "  \"design\": { \"width\": 1152, \"height\": 768 },\n"
        << "  \"ampStack\": [";

    const auto& stack = ampStackNames();
    // Starts a new row after every sixth name to keep the list readable.
    for (size_t i = 0; i < stack.size(); ++i)
        out << (i % 6 == 0 ? "\n    " : " ") << "\"" << stack[i] << "\"" << (i + 1 < stack.size() ? "," : "");

    out << "\n  ],\n  \"layout\": {\n";
    const auto& entries = layout().entries();
    // Keeps the order in which layout() holds its entries.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& e = entries[i];
        out << "    \"" << e.name << "\": [" << number (e.x) << ", " << number (e.y) << ", " << number (e.w) << ", "
            << number (e.h) << "]" << (i + 1 < entries.size() ? ",\n" : "\n");
    }
    out << "  }\n}\n";
    return out.str();
}

std::string commonDescription()
{
    std::ostringstream out;
    out << "{\n"
        << comment ({ "Defaults shared by Quillmoor Audio's editors; a product's own art.json may override any of them.",
                      "frames: cells of a horizontal strip; glyphs.order: the characters of the glyph strip, one per cell;",
                      "knob: the sweep of art knobs in degrees clockwise from twelve o'clock." })
        << "  \"frames\": { \"toggle\": 2, \"button\": 2, \"lamp\": 3, \"selector\": 3 },\n"
        << "  \"glyphs\": { \"order\": \"" << glyphOrder << "\" },\n"
        << "  \"knob\": { \"startDegrees\": -150, \"endDegrees\": 150 }\n"
        << "}\n";
    return out.str();
}

std::string charsetDescription()
{
    std::ostringstream out;
    out << "{\n"
        << comment ({ "How the shared character set is drawn, for the art tools; the editors never read this file.",
                      "One sheet piece, glyphs: 41 equal cells in the order below, each cell 0.62 as wide as high." })
        << "  \"sheet\": {\n"
        << "    \"glyphs\": { \"frames\": 41, \"order\": \"" << glyphOrder << "\", \"aspect\": 0.62 }\n"
        << "  }\n"
        << "}\n";
    return out.str();
}

} // namespace art
