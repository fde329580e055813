/*
 * Draws the open browser in layers: the cached frame, the lines from slots, the step keys, and the
 * step sheet on top while a step is active. It makes no layout decisions of its own: positions
 * come from the rectangles and slots set by the layout code, and keys and chips are drawn only if
 * their buttons are visible. PaintContext converts design units to component coordinates and snaps
 * edges to physical pixels, which keeps stretched art and thin lines sharp at any scale.
 */
#include "presets/PresetBrowser.h"

#include "framework/ArtImage.h"
#include "framework/Skin.h"

#include <cmath>

namespace tf
{
namespace
{
// The width depends on the number of characters alone, so names can be fitted by counting.
float sizedWidth (int n)
{
    return PresetBrowser::GlyphFont::textWidth (n, 10.0f);
}
} // namespace

juce::Point<float> PresetBrowser::PaintContext::map (float x, float y) const noexcept
{
    return { area.getX() + x * scale, area.getY() + y * scale };
}

// Rounds to the nearest physical pixel and converts back. At a physical scale of 2, 10.3 becomes
// 20.6, then 21, then 10.5. A scale of zero or less is treated as 1, which also avoids dividing by
// zero.
float PresetBrowser::PaintContext::snap (float pixel) const noexcept
{
    const auto ps = physicalScale > 0.0f ? physicalScale : 1.0f;
    return (float) (std::nearbyint ((double) pixel * ps) / ps);
}

juce::Point<float> PresetBrowser::PaintContext::mapSnapped (float x, float y) const noexcept
{
    const auto p = map (x, y);
    return { snap (p.x), snap (p.y) };
}

// The corners are snapped, not the size, so two rectangles that share an edge in design units
// still meet exactly on screen.
void PresetBrowser::PaintContext::fillSnapped (juce::Rectangle<float> r, juce::Colour colour) const
{
    const auto topLeft = mapSnapped (r.getX(), r.getY());
    const auto bottomRight = mapSnapped (r.getRight(), r.getBottom());
    graphics.setColour (colour);
    graphics.fillRect (juce::Rectangle<float>::leftTopRightBottom (topLeft.x, topLeft.y, bottomRight.x, bottomRight.y));
}

// Stretches art over d while its borders keep their design size: corners are not stretched beyond
// the general scale, edges stretch one way and the centre both ways. sw and sh are the art's size
// in design units, whatever the resolution of the image. Missing or invalid art draws nothing.
void PresetBrowser::PaintContext::drawNineSlice (const char* artName, float sw, float sh, float left, float top,
                                                 float right, float bottom, juce::Rectangle<float> d) const
{
    const auto* art = skin.findImage (artName);
    if (art == nullptr)
        return;
    const auto& image = art->getImageForScale (artScale);
    if (! image.isValid())
        return;

    // Image pixels per design unit. Art of 140 units held in an image 280 pixels wide gives 2, so
    // cuts at 0, 44, 96 and 140 fall on pixels 0, 88, 192 and 280.
    const double px = image.getWidth() / (double) sw;
    const double py = image.getHeight() / (double) sh;
    const std::array<double, 4> sourceX { 0.0, left, sw - right, sw };
    const std::array<double, 4> sourceY { 0.0, top, sh - bottom, sh };
    const std::array<float, 4> targetX { d.getX(), d.getX() + left, d.getRight() - right, d.getRight() };
    const std::array<float, 4> targetY { d.getY(), d.getY() + top, d.getBottom() - bottom, d.getBottom() };

    std::array<int, 4> sx {}, sy {};
    std::array<float, 4> tx {}, ty {};
    // Neighbouring pieces use the same rounded cut on both the source and the target side, so no
    // seam or overlap appears between them.
    for (size_t i = 0; i < 4; ++i)
    {
        sx[i] = (int) std::nearbyint (sourceX[i] * px);
        sy[i] = (int) std::nearbyint (sourceY[i] * py);
        tx[i] = snap (map (targetX[i], 0.0f).x);
        ty[i] = snap (map (0.0f, targetY[i]).y);
    }

    for (size_t row = 0; row < 3; ++row)
        for (size_t col = 0; col < 3; ++col)
        {
            const auto sourceW = sx[col + 1] - sx[col];
            const auto sourceH = sy[row + 1] - sy[row];
            const auto targetW = tx[col + 1] - tx[col];
            const auto targetH = ty[row + 1] - ty[row];
            // Skips empty pieces. Art with no top and bottom border, such as the tapes and keys,
            // is drawn as three pieces this way, and a target narrower than its borders loses its
            // middle.
            if (sourceW <= 0 || sourceH <= 0 || ! (targetW > 0.0f) || ! (targetH > 0.0f))
                continue;
            graphics.drawImageTransformed (image.getClippedImage ({ sx[col], sy[row], sourceW, sourceH }),
                                           juce::AffineTransform::scale (targetW / (float) sourceW, targetH / (float) sourceH)
                                               .translated (tx[col], ty[row]));
        }
}

void PresetBrowser::PaintContext::fillTriangle (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c,
                                                juce::Colour colour) const
{
    juce::Path path;
    path.addTriangle (map (a.x, a.y), map (b.x, b.y), map (c.x, c.y));
    graphics.setColour (colour);
    graphics.fillPath (path);
}

//======================================================================================================================
// The shadow, the frame and the list windows change only with the form and the scale, and stretching them is most of
// a paint: they are drawn once into an image in physical pixels and blitted after that.
void PresetBrowser::paintFrame (PaintContext& pc)
{
    const auto p = panelBounds;
    // Reaches past the panel by 17 on the left, 16 above, 23 on the right and 24 below, so the
    // shadow falls down and to the right.
    const juce::Rectangle<float> shadow { p.getX() - 17.0f, p.getY() - 16.0f, juce::jmax (p.getWidth() + 40.0f, 0.0f),
                                          juce::jmax (p.getHeight() + 40.0f, 0.0f) };
    const auto ps = pc.physicalScale > 0.0f ? pc.physicalScale : 1.0f;
    const auto topLeft = pc.map (shadow.getX(), shadow.getY()) * ps;
    const auto bottomRight = pc.map (shadow.getRight(), shadow.getBottom()) * ps;
    // Rounded outwards to whole physical pixels, so that the image holds every pixel the shadow
    // touches.
    const juce::Rectangle<int> pixels = juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (topLeft.x), (int) std::floor (topLeft.y),
                                                                                 (int) std::ceil (bottomRight.x), (int) std::ceil (bottomRight.y));
    // An empty or oversized area is skipped before any image is allocated.
    if (pixels.isEmpty() || pixels.getWidth() > 16384 || pixels.getHeight() > 16384)
        return;

    // Holds the values the cached image is drawn from. Whatever else comes to affect the frame has
    // to join this key and its operator==, or an outdated image stays on screen.
    const FrameKey key { panelBounds, columnBounds, columnCount, designArea, designScale, ps, pc.artScale };
    if (! (key == frameKey) || ! frameImage.isValid())
    {
        frameKey = key;
        // The last argument clears the image to transparent, which the shadow's soft edge and the
        // area around it need.
        frameImage = juce::Image (juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true);
        juce::Graphics g (frameImage);
        // Scales to physical pixels first, then moves the top left of the covered area to pixel 0,
        // 0. The inner context keeps the same area, scale and ps, so edges snap to the same pixels
        // as in a direct paint.
        g.addTransform (juce::AffineTransform::scale (ps).translated ((float) -pixels.getX(), (float) -pixels.getY()));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        PaintContext inner { g, pc.skin, pc.area, pc.scale, pc.font, ps, pc.artScale };
        inner.drawNineSlice ("presetsShadow", 140, 140, 44, 44, 44, 44, shadow);
        inner.drawNineSlice ("presetsBorder", 64, 64, 20, 20, 20, 20, p);
        // Drawn after the border, so the list windows lie on top of it.
        for (int i = 0; i < columnCount; ++i)
            inner.drawNineSlice ("presetsWindow", 32, 32, 8, 8, 8, 8, columnBounds[(size_t) i]);
    }
    // The reverse of the transform above: back to the physical position, then divided by ps. Each
    // image pixel lands on one physical pixel, provided the target has that same scale.
    pc.graphics.drawImageTransformed (frameImage, juce::AffineTransform::translation ((float) pixels.getX(), (float) pixels.getY())
                                                      .scaled (1.0f / ps));
}

bool PresetBrowser::FrameKey::operator== (const FrameKey& o) const noexcept
{
    return panel == o.panel && columns == o.columns && columnCount == o.columnCount && area == o.area
        && scale == o.scale && physicalScale == o.physicalScale && artScale == o.artScale;
}

void PresetBrowser::paint (juce::Graphics& g)
{
    // The component can still be asked to paint while only its tab is showing.
    if (! isOpen || hidden)
        return;

    PaintContext context { g, skin, designArea, designScale, *glyphFont,
                           g.getInternalContext().getPhysicalPixelScaleFactor(), skin.getPixelScale (g) };
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    paintPanel (context);
    if (step != Step::None)
        paintStepSheet (context);
}

void PresetBrowser::paintPanel (PaintContext& pc)
{
    paintFrame (pc);

    for (const auto& s : slots)
    {
        const auto c = columnBounds[(size_t) s.column];
        const auto left = c.getX() + 6.0f;
        const auto top = c.getY() + 8.0f + 22.0f * (float) s.line;
        const auto width = c.getWidth() - 12.0f;
        const auto right = left + width;
        const auto middle = top + 9.0f;
        const juce::Rectangle<float> box { left, top, width, 18.0f };

        // A hairline through the middle of the line; it stands in a full line of the list but has
        // no button.
        if (s.kind == Slot::dividerLine)
            pc.fillSnapped ({ left, middle - 0.5f, width, 1.0f }, Colours::rule);
        else if (s.kind == Slot::folderLine)
        {
            const auto& row = rows[(size_t) s.row];
            // The open folder gets a flat highlight in place of its tape.
            if (s.current)
                pc.fillSnapped (box, Colours::highlight);
            else
                pc.drawNineSlice (row.user ? "presetsTapeUser" : "presetsTape", 128, 18, 6, 0, 6, 0, box);
            // Only the narrow list opens folders in place, so only it has the triangle: pointing
            // down when open, right when closed.
            if (wide == 0)
            {
                const auto x = left + 10.0f;
                if (s.open)
                    pc.fillTriangle ({ x - 4.0f, middle - 2.5f }, { x + 4.0f, middle - 2.5f }, { x, middle + 3.0f }, Colours::ink);
                else
                    pc.fillTriangle ({ x - 2.5f, middle - 4.0f }, { x - 2.5f, middle + 4.0f }, { x + 3.0f, middle }, Colours::ink);
            }
            // The name starts 22 in and may take width - 50, which leaves 28 on the right for the
            // preset count. In the narrow list, with rows 198 wide, that is 148 for the name.
            pc.drawGlyphs (row.name, left + 22.0f, top + 4.0f, 10.0f, Colours::ink, PaintContext::alignLeft, width - 50.0f);
            pc.drawGlyphs (juce::String (row.presets.size()), right - 8.0f, top + 5.0f, 8.0f, Colours::ink, PaintContext::alignRight, 0.0f);
        }
        else if (s.kind == Slot::presetLine)
        {
            if (s.current)
                pc.fillSnapped (box, Colours::highlight);
            pc.drawGlyphs (rows[(size_t) s.row].presets[s.preset], left + 12.0f, top + 4.0f, 10.0f,
                           s.current ? Colours::ink : Colours::light, PaintContext::alignLeft, width - 20.0f);
        }
        else
        {
            // What remains are the two arrow lines. Only the upper one carries the position text
            // built in rebuildSlots().
            pc.drawNineSlice ("presetsTape", 128, 18, 6, 0, 6, 0, box);
            const auto x = left + width / 2.0f;
            if (s.kind == Slot::scrollUpLine)
            {
                pc.fillTriangle ({ x - 5.0f, middle + 2.5f }, { x + 5.0f, middle + 2.5f }, { x, middle - 3.0f }, Colours::ink);
                pc.drawGlyphs (s.text, right - 8.0f, top + 5.0f, 8.0f, Colours::ink, PaintContext::alignRight, 0.0f);
            }
            else
                pc.fillTriangle ({ x - 5.0f, middle - 2.5f }, { x + 5.0f, middle - 2.5f }, { x, middle + 3.0f }, Colours::ink);
        }
    }

    // Indexed by position in stepButtons, so the order has to match the order in which those
    // buttons were added.
    static const char* const captions[] = { "SAVE", "NEW FOLDER", "RENAME", "DELETE" };
    for (int i = 0; i < stepButtons.size(); ++i)
    {
        const auto* key = stepButtons[i];
        // layoutButtons() has decided which keys apply, so visibility is the only test needed
        // here.
        if (! key->isVisible())
            continue;
        const auto b = key->designBounds;
        pc.drawNineSlice (i == 0 ? "presetsKeyRed" : "presetsKeyTape", 96, 30, 10, 0, 10, 0, b);
        pc.drawGlyphs (captions[i], b.getCentreX(), b.getY() + 10.0f, 10.0f, i == 0 ? Colours::light : Colours::ink,
                       PaintContext::alignCentre, 0.0f);
    }
}

// Fits a name into the field by dropping characters from the front and putting ".." before the
// rest, so the end, where typing normally goes on, stays in view. The result carries a caret index
// for the shortened text, because the original one no longer fits it.
PresetBrowser::NameLine PresetBrowser::fitNameLine (const juce::String& upperText, int caretIndex, float limit)
{
    if (sizedWidth (upperText.length()) <= limit)
        return { upperText, caretIndex };
    auto rest = upperText;
    // The 2 reserves room for the dots. The loop also stops at an empty text, so a very small
    // limit cannot keep it running.
    while (rest.isNotEmpty() && sizedWidth (rest.length() + 2) > limit)
        rest = rest.substring (1);
    const auto shown = ".." + rest;
    return { shown, shown.length() };
}

void PresetBrowser::paintStepSheet (PaintContext& pc)
{
    const auto s = sheetBounds;
    pc.drawNineSlice ("presetsWindowSheet", 32, 32, 8, 8, 8, 8, s);

    // Indexed by the value of step, with an empty entry for None. A step added to the enum needs
    // its title at the same position here.
    static const char* const titles[] = { "", "SAVE AS", "NEW FOLDER", "RENAME", "DELETE", "REPLACE" };
    pc.drawGlyphs (titles[(int) step], s.getX() + 8.0f, s.getY() + 9.0f, 8.0f, Colours::highlight, PaintContext::alignLeft, 0.0f);
    pc.fillSnapped ({ s.getX() + 8.0f, s.getY() + 26.0f, s.getWidth() - 16.0f, 24.0f }, Colours::field);

    // The text starts 14 in and ends 14 before the right edge: a sheet of 210 leaves 182.
    const auto limit = s.getWidth() - 28.0f;
    const auto lineX = s.getX() + 14.0f, lineY = s.getY() + 33.0f;
    if (step == Step::Save || step == Step::NewFolder || step == Step::Rename)
    {
        const auto line = fitNameLine (nameField->text.toUpperCase(), nameField->caret, limit);
        pc.drawGlyphs (line.text, lineX, lineY, 10.0f, Colours::light, PaintContext::alignLeft, 0.0f);
        // The caret is placed by counting 8.32 per character: index 5 lies 41.6 + 0.04 to the
        // right of lineX. It needs both the focus and the visible phase of the blink.
        if (nameField->hasKeyboardFocus (false) && caretVisible)
            pc.fillSnapped ({ lineX + 8.32f * (float) line.caret - 0.96f + 1.0f, s.getY() + 32.0f, 1.2f, 12.0f }, Colours::light);
        else if (nameField->allSelected)
            pc.fillSnapped ({ lineX, s.getY() + 46.0f, juce::jmin (sizedWidth (line.text.length()), limit), 1.0f }, Colours::highlight);
    }
    else
        pc.drawGlyphs (step == Step::Delete ? loaded.name : nameField->text, lineX, lineY, 10.0f, Colours::light,
                       PaintContext::alignLeft, limit);

    if (step == Step::Save)
    {
        pc.drawGlyphs ("INTO", s.getX() + 8.0f, s.getY() + 58.0f, 8.0f, Colours::highlight, PaintContext::alignLeft, 0.0f);
        const auto names = userFolderChoices();
        // Uses the chip indexes set by layoutChips(): 10 is the new folder chip, 8 and 9 are the
        // arrows, the rest are folders counted from firstChip.
        for (int i = 0; i < folderChips.size(); ++i)
        {
            const auto* chip = folderChips[i];
            if (! chip->isVisible())
                continue;
            const auto b = chip->designBounds;
            const auto cx = b.getCentreX(), cy = b.getCentreY();
            if (i == 10)
            {
                pc.drawNineSlice ("presetsTape", 128, 18, 6, 0, 6, 0, b);
                pc.drawGlyphs ("+ NEW", cx, b.getY() + 5.0f, 8.0f, Colours::ink, PaintContext::alignCentre, b.getWidth() - 8.0f);
            }
            else if (i == 8 || i == 9)
            {
                pc.drawNineSlice ("presetsTape", 128, 18, 6, 0, 6, 0, b);
                if (i == 8)
                    pc.fillTriangle ({ cx + 2.5f, cy - 4.0f }, { cx + 2.5f, cy + 4.0f }, { cx - 3.0f, cy }, Colours::ink);
                else
                    pc.fillTriangle ({ cx - 2.5f, cy - 4.0f }, { cx - 2.5f, cy + 4.0f }, { cx + 3.0f, cy }, Colours::ink);
            }
            else
            {
                // The names are fetched again for this paint, so the index is held to the last one
                // in case the list has become shorter since the layout.
                const auto name = names[juce::jmin (firstChip + i, names.size() - 1)];
                // Compared without regard to case, as in layoutChips(), so the marked chip is the
                // one announced as chosen.
                pc.drawNineSlice (name.equalsIgnoreCase (chosenFolder) ? "presetsTapeChip" : "presetsTape", 128, 18, 6, 0, 6, 0, b);
                pc.drawGlyphs (name, cx, b.getY() + 5.0f, 8.0f, Colours::ink, PaintContext::alignCentre, b.getWidth() - 8.0f);
            }
        }
    }

    // A message takes the place of the step's standing hint. Rename has no hint, so its line stays
    // blank without a message.
    juce::String line = message;
    if (line.isEmpty())
        line = step == Step::Save ? "FACTORY FOLDERS ARE READ ONLY"
             : step == Step::NewFolder ? "A FOLDER FOR YOUR OWN PRESETS"
             : step == Step::Delete ? "THE PRESET IS REMOVED FOR GOOD"
             : step == Step::Replace ? "THIS REPLACES IT" : "";
    pc.drawGlyphs (line, s.getX() + 8.0f, s.getY() + 94.0f, 8.0f, Colours::hint, PaintContext::alignLeft, s.getWidth() - 16.0f);

    const auto ok = okButton->designBounds;
    pc.drawNineSlice ("presetsKeyRedSlim", 96, 26, 10, 0, 10, 0, ok);
    // The captions follow the same step tests as the spoken texts set in layoutButtons(); change
    // both together.
    pc.drawGlyphs (step == Step::Delete ? "DELETE" : step == Step::Replace ? "REPLACE" : "OK", ok.getCentreX(),
                   ok.getY() + 8.0f, 10.0f, Colours::light, PaintContext::alignCentre, 0.0f);
    const auto cancel = cancelButton->designBounds;
    pc.drawNineSlice ("presetsKeyTapeSlim", 96, 26, 10, 0, 10, 0, cancel);
    pc.drawGlyphs ("CANCEL", cancel.getCentreX(), ok.getY() + 8.0f, 10.0f, Colours::ink, PaintContext::alignCentre, 0.0f);
}

} // namespace tf
