/*
 * Moves the amp page between its raised and lowered positions, places and drags the microphone
 * drawn on it, and greys the speaker and microphone keys while an IR is selected. slideOffset
 * links the parts: setAmpDown and the slide timer change it, and the microphone's grip and hit
 * test subtract it from skin coordinates. A drag runs through micDragState, -1 for none, 0 for a
 * press and 1 for a drag with open parameter gestures, which endMicDrag or placeMicGrip must
 * close. micRect turns the two microphone parameters into a rectangle, and dragMic inverts the
 * same distances.
 */
#include "editor/TarnfellEditor.h"

#include "engine/Choices.h"
#include "processor/TarnfellProcessor.h"

namespace
{
bool nonEmpty (juce::Rectangle<float> r) noexcept     { return r.getWidth() > 0.0f && r.getHeight() > 0.0f; }
} // namespace

// Raised is offset 0; lowered is the top of the current cabinet's own rectangle, so the target
// changes with the cabinet as well as with ampDown.
float TarnfellEditor::slideTarget() const
{
    return ampDown ? getSkin().description.getRect ("ampSlide" + cabArtName(), {}).getY() : 0.0f;
}

// ampDown is stored first because slideTarget reads it, and the property is written even when art
// mode is off and nothing slides.
void TarnfellEditor::setAmpDown (bool down, bool animate)
{
    ampDown = down;
    processor.setEditorProperty ("editorAmpDown", ampDown);

    if (! artMode)
        return;

    if (animate)
    {
        startAmpSlide();
        return;
    }

    // A slide still running must be stopped here, or its next tick would overwrite the offset just
    // set.
    slideAnimator.stopTimer();
    sliding = false;
    slideOffset = slideFrom = slideTo = slideTarget();
    layoutArt();
    repaint();
}

// Starts from the offset of this moment, so a reversal in mid-slide does not jump: at 120 of 300,
// turning back runs from 120 to 0 in a fresh 250 ms. On another page, or with less than half a
// pixel to go, the offset is set to its target at once.
void TarnfellEditor::startAmpSlide()
{
    slideFrom = slideOffset;
    slideTo = slideTarget();

    if (page != 2 || std::abs (slideTo - slideFrom) < 0.5f)
    {
        slideAnimator.stopTimer();
        slideOffset = slideTo;
        sliding = false;
    }
    else
    {
        sliding = true;
        slideStartMs = animationNow() * 1000.0;
        slideAnimator.startTimerHz (60);
    }

    layoutArt();
    repaint();
}

void TarnfellEditor::slideTick()
{
    if (! sliding)
    {
        slideAnimator.stopTimer();
        return;
    }

    // Progress comes from the clock and not from a tick count, so late ticks do not lengthen the
    // slide. The cubic eases both ends: after 62.5 ms t is 0.25 and 0.156 of the way is done.
    const double t = juce::jlimit (0.0, 1.0, (animationNow() * 1000.0 - slideStartMs) / 250.0);
    slideOffset = slideFrom + (slideTo - slideFrom) * (float) ((3.0 - 2.0 * t) * t * t);

    if (t >= 1.0)
    {
        slideOffset = slideTo;
        sliding = false;
        slideAnimator.stopTimer();
    }

    layoutArt();
    repaint();
}

// Stage images are named per cabinet and amp images are not, yet the rectangles of both carry the
// cabinet's name. A condenser needs its image and a rectangle with some area; lacking either, it
// falls back to the dynamic microphone.
juce::String TarnfellEditor::micArtName (const juce::String& prefix, const juce::String& cab) const
{
    const auto suffix = prefix == "stage" ? cab : juce::String();
    const auto& art = getSkin().description;

    switch (micKeys.selected)
    {
        case 1:
            if (getSkin().findImage (prefix + "MicCondenser" + suffix) != nullptr && nonEmpty (art.getRect (prefix + "MicCondenser" + cab, {})))
                return prefix + "MicCondenser" + suffix;
            break;
        case 2:
            return prefix + "MicRibbon" + suffix;
        default:
            break;
    }
    return prefix + "MicDynamic" + suffix;
}

// Gives the microphone's place in design pixels, before the slide is taken off. The kind is read
// from the name micArtName settled on, so a condenser that fell back gets the dynamic's rectangle
// too.
juce::Rectangle<float> TarnfellEditor::micRect (const juce::String& prefix, const juce::String& cab) const
{
    const auto& art = getSkin().description;
    const auto name = micArtName (prefix, cab);
    const auto cap = art.getRect (prefix + "MicCap" + cab, {});
    const auto edge = art.getRect (prefix + "MicEdge" + cab, {});

    auto base = cap;
    float anchor = 0.4f;
    if (name.contains ("Ribbon"))
    {
        base = art.getRect (prefix + "MicRibbon" + cab, {});
        anchor = 0.5f;
    }
    else if (name.contains ("Condenser"))
    {
        base = art.getRect (prefix + "MicCondenser" + cab, {});
        anchor = 0.625f;
    }

    // Cap to edge is half the travel, so p = 0.5 lands on the edge: with the cap at x 100 and the
    // edge at 140, p = 0.75 shifts the base by 60.
    const float p = normalisedValue ("micPosition");
    const float x = base.getX() + (edge.getX() - cap.getX()) * 2.0f * p;
    const float y = base.getY() + (edge.getY() - cap.getY()) * 2.0f * p;
    const float w = base.getWidth(), h = base.getHeight();

    if (prefix != "amp")
        return { x, y, w, h };

    // The microphone grows upward from its bottom edge as it moves back from the grille. A base without height
    // stays empty rather than turning into infinite geometry.
    const float f = h > 0.0f ? normalisedValue ("micDistance") * 120.0f / h + 1.0f : 1.0f;
    // With w 100, h 240, anchor 0.4 and a distance of 0.5, f is 1.25: the left edge moves 10 to
    // the left, the top 60 up, and the bottom stays. Full distance adds 120 to any positive
    // height, which is the figure dragMic divides by.
    return { x + anchor * w * (1.0f - f), y + h - h * f, w * f, h * f };
}

// Shows the grip once the lowered page has settled. Hiding it in mid-drag also ends the gestures,
// and the -1 makes dragMic ignore the rest of that drag.
void TarnfellEditor::placeMicGrip()
{
    const auto cab = cabArtName();
    if (artMode && page == 2 && ampDown && ! sliding && cab != "Direct" && cabKeys.selected != CabChoice::ir)
    {
        auto r = micRect ("amp", cab);
        r.setY (r.getY() - slideOffset);
        micGrip.setVisible (true);
        micGrip.setBounds (pixelRect (r).getIntersection (getLocalBounds()));
        const float p = normalisedValue ("micPosition"), d = normalisedValue ("micDistance");
        micGrip.setTitle ("Microphone, " + juce::String (juce::roundToInt (p * 20.0f)) + " cm off the centre, "
                          + juce::String (juce::roundToInt (d * 30.0f)) + " cm back");
        return;
    }

    micGrip.setVisible (false);
    if (micDragState > 0)
        for (auto* attachment : { micPositionAttachment.get(), micDistanceAttachment.get() })
            if (attachment != nullptr)
                attachment->endGesture();
    micDragState = -1;
}

void TarnfellEditor::dragMic (juce::Point<float> offset)
{
    if (micDragState < 0)
        return;

    // A press that has not moved 8 pixels is no drag, and those 8 pixels are not applied.
    if (micDragState == 0)
    {
        if (juce::jmax (std::abs (offset.x), std::abs (offset.y)) < 8.0f)
            return;
        // The drag counts from this offset and these values, so the microphone does not jump when
        // the threshold is crossed. Both gestures open together, even for a purely sideways drag.
        micDragState = 1;
        micDragStart = offset;
        micStartPosition = normalisedValue ("micPosition");
        micStartDistance = normalisedValue ("micDistance");
        for (auto* attachment : { micPositionAttachment.get(), micDistanceAttachment.get() })
            if (attachment != nullptr)
                attachment->beginGesture();
    }

    const auto cab = cabArtName();
    const auto& art = getSkin().description;
    // The sideways travel for the whole 0 to 1 range, as in micRect. With a span of 80 and a scale
    // of 0.5, dragging 20 pixels is 40 design pixels and adds 0.5.
    const float span = (art.getRect ("ampMicEdge" + cab, {}).getX() - art.getRect ("ampMicCap" + cab, {}).getX()) * 2.0f;
    const float s = getDesignScale();

    const auto setPart = [this] (juce::ParameterAttachment* attachment, const char* id, float normalised)
    {
        if (attachment != nullptr)
            if (auto* parameter = processor.apvts.getParameter (id))
                attachment->setValueAsPartOfGesture (parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
    };

    if (span != 0.0f)
        setPart (micPositionAttachment.get(), "micPosition", (offset.x - micDragStart.x) / s / span + micStartPosition);
    // Up moves the microphone back from the grille.
    setPart (micDistanceAttachment.get(), "micDistance", (micDragStart.y - offset.y) / s / 120.0f + micStartDistance);
}

// Tests the microphone's visible shape and not just its rectangle. With no image found there is no
// shape to test, so the whole grip counts as hit.
bool TarnfellEditor::micHitTest (juce::Point<float> editorPoint) const
{
    const auto cab = cabArtName();
    const auto* art = getSkin().findImage (micArtName ("amp", cab));
    if (art == nullptr)
        return true;

    const auto& image = art->getImageForScale (1.0f);
    if (! image.isValid())
        return false;

    const auto area = getDesignArea();
    const float s = getDesignScale();
    const juce::Point<float> p ((editorPoint.x - (float) area.getX()) / s, (editorPoint.y - (float) area.getY()) / s);
    const auto r = micRect ("amp", cab).translated (0.0f, -slideOffset);
    const auto& description = getSkin().description;
    // The plates are tested without slideOffset, and a point on one misses the microphone. Passing
    // contains also means r has width and height, which the divisions below need.
    if (! r.contains (p) || description.getRect ("ampOutputPlate", {}).contains (p)
        || description.getRect ("ampInputPlate", {}).contains (p))
        return false;

    // Rounding may reach one past the last column; that pixel reads transparent, a miss.
    const int ix = (int) ((float) image.getWidth() * (p.x - r.getX()) / r.getWidth());
    const int iy = (int) ((float) image.getHeight() * (p.y - r.getY()) / r.getHeight());
    return image.getPixelAt (ix, iy).getAlpha() > 64;
}

void TarnfellEditor::endMicDrag()
{
    if (micDragState > 0)
        for (auto* attachment : { micPositionAttachment.get(), micDistanceAttachment.get() })
            if (attachment != nullptr)
                attachment->endGesture();
    micDragState = -1;
}

// An arrow key is reported as handled even at the end of the range. One press is a complete
// gesture of 0.02: 0.4 cm sideways or 0.6 cm in distance by placeMicGrip's figures.
bool TarnfellEditor::micKey (const juce::KeyPress& key)
{
    const auto step = [this] (juce::ParameterAttachment* attachment, const char* id, float delta)
    {
        if (attachment != nullptr)
            if (auto* parameter = processor.apvts.getParameter (id))
                attachment->setValueAsCompleteGesture (parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedValue (id) + delta)));
        return true;
    };

    if (key.isKeyCode (juce::KeyPress::leftKey))   return step (micPositionAttachment.get(), "micPosition", -0.02f);
    if (key.isKeyCode (juce::KeyPress::rightKey))  return step (micPositionAttachment.get(), "micPosition", 0.02f);
    if (key.isKeyCode (juce::KeyPress::upKey))     return step (micDistanceAttachment.get(), "micDistance", 0.02f);
    if (key.isKeyCode (juce::KeyPress::downKey))   return step (micDistanceAttachment.get(), "micDistance", -0.02f);
    return false;
}

void TarnfellEditor::applyCabEnablement()
{
    const bool isIr = cabKeys.selected == CabChoice::ir;
    const juce::String suffix (", not used with an IR");

    for (auto* row : { &speakerKeys, &micKeys })
        for (auto* key : row->keys)
        {
            key->setEnabled (! isIr);
            key->setMouseCursor (isIr ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor);
            // An earlier suffix is cut before one is added, so repeated calls do not pile it up
            // and leaving the IR restores the text.
            auto text = key->getDescription();
            if (text.contains (suffix))
                text = text.upToFirstOccurrenceOf (suffix, false, false);
            key->setDescription (isIr ? text + suffix : text);
        }

    speakerGroup.setEnabled (! isIr);
    micTypeGroup.setEnabled (! isIr);
}

namespace
{
// The disabled keys' own weights; the brush warp uses others.
float keyGrey (float r, float g, float b) noexcept     { return (0.3f * r + 0.59f * g + 0.11f * b) * 0.62f; }
} // namespace

// Redraws the plate and the pressed keys into an image, changes its pixels and lays it over the
// page. Keys without a usable rectangle are skipped, and with none left nothing is drawn.
void TarnfellEditor::drawDisabledKeys (juce::Graphics& g, const juce::String& prefix, int count) const
{
    const auto& art = getSkin().description;
    juce::Array<juce::Rectangle<float>> keys;
    juce::Rectangle<float> area;
    for (int k = 0; k < count; ++k)
    {
        const auto r = art.getRect (prefix + juce::String (k) + "Down", {});
        if (! nonEmpty (r))
            continue;
        keys.add (r);
        area = area.isEmpty() ? r : area.getUnion (r);
    }
    if (keys.isEmpty())
        return;

    // Margins of 6 at the sides, 32 above and 24 below leave plate round the keys for the tint and
    // the fade.
    area = { area.getX() - 6.0f, area.getY() - 32.0f, area.getWidth() + 12.0f, area.getHeight() + 56.0f };
    const auto q = pixelRectF (area);
    const float pixelScale = getSkin().getPixelScale (g);
    const float s = getDesignScale();
    const int w = juce::jmax (1, juce::roundToInt (q.getWidth() * pixelScale / s));
    const int h = juce::jmax (1, juce::roundToInt (q.getHeight() * pixelScale / s));

    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics offscreen (image);
        offscreen.addTransform (juce::AffineTransform::translation (-q.getX(), -q.getY()).scaled (pixelScale / s));
        if (const auto* plate = getSkin().findImage ("ampCabPlate"))
            plate->draw (offscreen, pixelRectF (art.getRect ("ampCabPlate", {})), pixelScale, juce::RectanglePlacement::stretchToFit);
        // Each key's own pressed art, so that its legend stays; the first speaker key's stands in for a missing one.
        const auto* common = getSkin().findImage ("ampSpeaker0Down");
        for (int k = 0; k < count; ++k)
        {
            const auto r = art.getRect (prefix + juce::String (k) + "Down", {});
            const auto* own = getSkin().findImage (prefix + juce::String (k) + "Down");
            if (const auto* pressed = own != nullptr ? own : common; pressed != nullptr && nonEmpty (r))
                pressed->draw (offscreen, pixelRectF (r), pixelScale, juce::RectanglePlacement::stretchToFit);
        }
    }

    // Keys turn grey; the plate round them takes the tint but keeps its amber outside the keys' cores, and the
    // whole effect fades out within 5 design pixels of the area's border.
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const float step = area.getWidth() / (float) w;
    const float tint[] = { disabledTint.getFloatRed(), disabledTint.getFloatGreen(), disabledTint.getFloatBlue() };
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
        {
            const juce::Point<float> p (area.getX() + ((float) i + 0.5f) * step, area.getY() + ((float) j + 0.5f) * step);
            auto* px = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (i, j));
            const float c[] = { px->getRed() / 255.0f, px->getGreen() / 255.0f, px->getBlue() / 255.0f };
            // Amber is strong red with green well above blue. Colour 0.6, 0.4, 0.2 gives 0.6 for
            // the hue and 0.67 for the brightness, so amber is 0.4.
            const float amber = juce::jlimit (0.0f, 1.0f, (juce::jmin (c[1], c[0]) - c[2] - 0.08f) / 0.2f)
                                * juce::jlimit (0.0f, 1.0f, (c[0] - 0.5f) / 0.15f);
            bool inKey = false, inCore = false;
            for (const auto& key : keys)
            {
                inKey = inKey || key.contains (p);
                inCore = inCore || key.reduced (6.0f).contains (p);
            }
            const float edge = juce::jmin (p.x - area.getX(), area.getRight() - p.x, p.y - area.getY(), area.getBottom() - p.y);
            const float e = juce::jlimit (0.0f, 1.0f, edge / 5.0f);
            // In a key's core, 6 design pixels in from its border, amber greys like the rest; in
            // the rim between core and border it is spared.
            const float weight = inCore ? e : e * (1.0f - amber);
            const float grey = keyGrey (c[0], c[1], c[2]);
            juce::uint8 out[3];
            for (int k = 0; k < 3; ++k)
            {
                const float target = inKey ? grey : c[k] + (tint[k] - c[k]) * 0.68f;
                out[k] = (juce::uint8) juce::jlimit (0.0f, 255.0f, (c[k] + (target - c[k]) * weight) * 255.0f + 0.5f);
            }
            px->setARGB (255, out[0], out[1], out[2]);
        }

    g.drawImage (image, q, juce::RectanglePlacement::stretchToFit);
}
