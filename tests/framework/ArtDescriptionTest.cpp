/*
 * Checks lookups in layered JSON descriptions, where a later root overrides an earlier one path by
 * path. Texts are parsed and added as roots; find then resolves a dotted path, and the getters for
 * rectangles, frame counts and glyph order turn the result into usable values or a fallback. The
 * cases concentrate on malformed, missing and mistyped entries.
 */
#include "framework/ArtDescription.h"

#include <gtest/gtest.h>

namespace
{
// The order of the two calls is what gives art precedence: the root added last is asked first.
qv::ArtDescription describe (const char* commonText, const char* artText)
{
    qv::ArtDescription description;
    description.addRoot (juce::JSON::parse (commonText));
    description.addRoot (juce::JSON::parse (artText));
    return description;
}

const char* const common = R"({
    "_comment": [ "shared by all products" ],
    "frames": { "toggle": 2, "button": 2, "lamp": 3, "selector": 3 },
    "glyphs": { "order": "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ" },
    "knob": { "startDegrees": -150, "endDegrees": 150 },
    "layout": { "logo": [ 1, 1, 1, 1 ] }
})";

// glyphs is a plain string here on purpose. It hides the common object when glyphs itself is asked
// for, but cannot answer glyphs.order.
const char* const art = R"({
    "design": { "width": 1152, "height": 768 },
    "frames": { "ampKnob": 5 },
    "glyphs": "x",
    "layout": { "logo": [ 1116, 3, 24, 24 ], "ampHead": [ 10, 20, 300, 200 ] }
})";
}

TEST (ArtDescription, LooksUpDottedPathsArtBeforeCommon)
{
    const auto description = describe (common, art);

    struct Case { const char* path; juce::var expected; const char* what; };
    // An empty expected value is a void var and stands for a path that is not found.
    const Case cases[] = {
        { "frames.toggle",  2,                      "from common" },
        { "frames.ampKnob", 5,                      "a product key from art" },
        { "design.width",   1152,                   "art only" },
        { "glyphs.order",   "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ", "art's glyphs is no object, so common answers" },
        { "glyphs",         "x",                    "the whole value from art" },
        { "Layout.logo",    {},                     "names are case-sensitive" },
        { "",               {},                     "an empty path" },
        { "layout.",        {},                     "an empty last part" },
        { "layout..logo",   {},                     "an empty inner part" },
        { "frames.toggle.x", {},                    "walking into a number" },
        { "missing",        {},                     "absent everywhere" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto found = description.find (c.path);
        EXPECT_EQ (found.isVoid(), c.expected.isVoid());

        // Comparing as text lets numbers and strings share one table; the void check above keeps a
        // missing value from passing as an empty string.
        if (! c.expected.isVoid())
        {
            EXPECT_EQ (found.toString(), c.expected.toString());
        }
    }

    EXPECT_EQ (description.getRect ("logo", {}), juce::Rectangle<float> (1116, 3, 24, 24)) << "a shared path from art";
    // 41 is the length of the common order: 10 digits, 4 signs, a space and 26 letters. The
    // fallback would give 8.
    EXPECT_EQ (description.getGlyphOrder ("fallback").length(), 41);
    // Without any roots the fallback comes back unchanged.
    EXPECT_EQ (qv::ArtDescription().getGlyphOrder ("0123456789.-+ "), "0123456789.-+ ");
}

TEST (ArtDescription, ReadsRectanglesAndFrameCounts)
{
    const auto description = describe ("{}", R"({
        "frames": { "zero": 0, "one": 1, "negative": -4, "fraction": 2.9, "text": "3", "word": "abc", "yes": true,
                    "huge": 1e400, "hugeNegative": -1e400, "big": 5000000000, "six": 6 },
        "layout": { "three": [ 1, 2, 3 ], "point": [ 7, 8, 0, 0 ], "five": [ 1, 2, 3, 4, 5 ],
                    "mixed": [ "12", "a", 3, 4 ], "signed": [ 100, 150, -250, 0 ], "objects": [ {}, [1], 3, 4 ],
                    "notArray": 5 }
    })");
    const juce::Rectangle<float> fallback (9, 9, 9, 9);

    // A missing entry returns the caller's 42, while one that is present but unusable or below 1
    // becomes 1. Fractions are cut off, so 2.9 gives 2, and 5000000000 is limited to the largest
    // int.
    const std::pair<const char*, int> frames[] = {
        { "zero", 1 }, { "one", 1 }, { "negative", 1 }, { "fraction", 2 }, { "text", 3 }, { "word", 1 }, { "yes", 1 },
        { "huge", 1 }, { "hugeNegative", 1 }, { "big", std::numeric_limits<int>::max() }, { "six", 6 }, { "absent", 42 },
    };

    for (const auto& [name, expected] : frames)
        EXPECT_EQ (description.getFrameCount (name, 42), expected) << name;

    struct RectCase { const char* name; bool has; juce::Rectangle<float> expected; };
    // Fewer than four elements make no rectangle, and extra ones are ignored. Elements that are no
    // number read as 0, while the text "12" reads as 12. A rectangle of zero size still counts as
    // present.
    const RectCase rects[] = {
        { "three",    false, fallback },
        { "point",    true,  { 7, 8, 0, 0 } },
        { "five",     true,  { 1, 2, 3, 4 } },
        { "mixed",    true,  { 12, 0, 3, 4 } },
        { "objects",  true,  { 0, 0, 3, 4 } },
        { "notArray", false, fallback },
        { "absent",   false, fallback },
    };

    for (const auto& c : rects)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (description.hasRect (c.name), c.has);
        EXPECT_EQ (description.getRect (c.name, fallback), c.expected);
    }

    // Signed tuples carry offsets and angles, so nothing is normalised.
    const auto signedRect = description.getRect ("signed", fallback);
    EXPECT_EQ (signedRect.getWidth(), -250.0f);
    EXPECT_EQ (signedRect.getX(), 100.0f);
}

TEST (ArtDescription, KeepsOnlyObjectRoots)
{
    qv::ArtDescription description;

    // Arrays, numbers, strings, empty text and a cut-off object are all turned away; just the last
    // text is a complete object.
    for (const char* text : { "[1, 2]", "{ \"a\": ", "", "3", "\"text\"", "{ \"a\": 1 }" })
        description.addRoot (juce::JSON::parse (text));

    EXPECT_EQ (description.getNumRoots(), 1);
    // The kept root must still be searchable after the rejected ones.
    EXPECT_EQ ((int) description.find ("a"), 1);
}
