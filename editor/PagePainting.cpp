/*
 * Paints the illustrated pages by layering named pictures from the skin, each placed by the
 * rectangle of the same name in the art description. paintArt fills the background, clips to the
 * design area, calls the painter of the current page and puts the tabs on top. The page painters
 * read the editor's switches, selected keys, slide and drag state and change none of it. Order
 * matters throughout, because patches, lamps and pressed keys cover parts of the picture drawn
 * before them. While a pedal or rack unit is dragged, the resting art and hidden knobs come first
 * and the moving piece last. A separate helper fits text drawn with the skin's glyphs into a given
 * area.
 */
#include "editor/EditorPalette.h"
#include "editor/TarnfellEditor.h"
#include "engine/Choices.h"
#include "framework/Palette.h"

namespace
{
bool nonEmpty (juce::Rectangle<float> r) noexcept     { return r.getWidth() > 0.0f && r.getHeight() > 0.0f; }

juce::Rectangle<float> movedBy (juce::Rectangle<float> r, float dx, float dy) noexcept
{
    // Built from the four values so that a signed size passes through unchanged.
    return { r.getX() + dx, r.getY() + dy, r.getWidth(), r.getHeight() };
}

juce::Rectangle<float> reducedNotBelowZero (juce::Rectangle<float> r, float by) noexcept
{
    // Shrinking a small rectangle stops at zero size instead of turning it inside out: width 6
    // reduced by 5 gives 0, not -4.
    return { r.getX() + by, r.getY() + by, juce::jmax (0.0f, r.getWidth() - 2.0f * by), juce::jmax (0.0f, r.getHeight() - 2.0f * by) };
}
} // namespace

juce::Point<float> TarnfellEditor::pointOnCircle (juce::Point<float> centre, float radius, float angleDegrees)
{
    // Zero degrees points straight up and angles run clockwise, since y grows downwards. Radius 10
    // at 90 degrees gives the point 10 to the right of the centre.
    const float a = angleDegrees * 0.017453292f;
    return { centre.x + radius * std::sin (a), centre.y - radius * std::cos (a) };
}

void TarnfellEditor::drawArt (juce::Graphics& g, const juce::String& artName, juce::Rectangle<float> designRect, float yOffset) const
{
    // A missing picture or an empty rectangle draws nothing, so the page painters can ask for
    // names that a skin may lack.
    const auto* image = getSkin().findImage (artName);
    if (image == nullptr || ! nonEmpty (designRect))
        return;
    // A positive yOffset lifts the picture, matching the way the layout moves the head's controls.
    image->draw (g, pixelRectF (movedBy (designRect, 0.0f, -yOffset)), getSkin().getPixelScale (g),
                 juce::RectanglePlacement::stretchToFit);
}

void TarnfellEditor::drawNamedArt (juce::Graphics& g, const juce::String& artName, float yOffset) const
{
    drawArt (g, artName, getSkin().description.getRect (artName, {}), yOffset);
}

void TarnfellEditor::paintArt (juce::Graphics& g)
{
    // The fill comes before the clip so that the margins around the design area are covered too.
    g.fillAll (qv::Palette::background);

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (getDesignArea());

    switch (page)
    {
        case 0:  paintStage (g); break;
        case 1:  paintPedals (g); break;
        case 2:  paintAmp (g); break;
        default: paintRack (g); break;
    }

    const auto& art = getSkin().description;
    // These are the same two tests by which the layout falls back to fixed knobs. The panel spans
    // 636 to 762 and so lies behind the knobs, which stand from 658 to 760.
    const bool provisional = (page == 1 && ! art.hasRect ("pedalsFuzzFuzz")) || (page == 3 && ! art.hasRect ("rackReverbDecay"));
    if (provisional)
    {
        const float s = getDesignScale();
        g.setColour (EditorPalette::shade);
        g.fillRoundedRectangle (pixelRectF ({ 8.0f, 636.0f, 1084.0f, 126.0f }), 6.0f * s);
        g.setColour (qv::Palette::textDim);
        g.setFont (qv::plainFont (12.0f * s));
        g.drawText ("PROVISIONAL: these knobs wait for their places in the drawing", pixelRectF ({ 18.0f, 638.0f, 600.0f, 18.0f }),
                    juce::Justification::centredLeft, true);
    }

    const char* const tabs[] = { "tabStage", "tabPedals", "tabAmp", "tabRack" };
    // The tabs come last and without the slide, so no page art can cover them.
    for (int i = 0; i < 4; ++i)
        drawNamedArt (g, juce::String (tabs[i]) + (i == page ? "Down" : ""), 0.0f);
}

void TarnfellEditor::paintStage (juce::Graphics& g)
{
    const auto& art = getSkin().description;
    const auto cab = cabArtName();
    const float p = getSkin().getPixelScale (g);

    drawNamedArt (g, "stagePlate", 0.0f);

    // The same rule as rackSlotOf: loop order 0 puts the reverb in the first slot and the delay in
    // the second.
    const bool reverbFirst = loopOrderIndex == 0;
    drawArt (g, isOn (reverbSwitch) ? "stageUnitReverbOn" : "stageUnitReverb",
             art.getRect (reverbFirst ? "stageRackSlot1" : "stageRackSlot2", {}), 0.0f);
    drawArt (g, isOn (delaySwitch) ? "stageUnitDelayOn" : "stageUnitDelay",
             art.getRect (reverbFirst ? "stageRackSlot2" : "stageRackSlot1", {}), 0.0f);

    if (art.hasRect ("rackPowerOn"))
    {
        drawNamedArt (g, isOn (rackSwitch) ? "stageRackPowerLit" : "stageRackPowerDark", 0.0f);
        if (isOn (rackSwitch))
            drawNamedArt (g, "stageRackPowerRocker", 0.0f);
        drawNamedArt (g, "stageRackMeter", 0.0f);
        meterNeedle (g, "stageRackMeter", "stageRackMeterPivot");
    }

    drawNamedArt (g, "stageAmp" + cab, 0.0f);

    const bool powerOn = isOn (powerSwitch), driveOn = isOn (driveSwitch);
    // The amp picture shows everything lit, and patches darken it. The drive lamp needs both power
    // and drive, so either one being off draws its dark patch.
    if (! powerOn)
        drawNamedArt (g, "stagePowerOff" + cab, 0.0f);
    if (! driveOn)
        drawNamedArt (g, "stageDriveOff" + cab, 0.0f);
    if (! powerOn || ! driveOn)
        drawNamedArt (g, "stageDriveLampDark" + cab, 0.0f);

    // Order 0 is already part of the stage picture and needs no patch.
    if (pedalOrderIndex > 0)
    {
        const auto patch = "stageBoardOrder" + juce::String (pedalOrderIndex);
        // A patch made for this cabinet is preferred; otherwise the common patch for the order is
        // used.
        drawNamedArt (g, getSkin().findImage (patch + cab) != nullptr ? patch + cab : patch, 0.0f);
    }

    if (cab != "Direct" && cabKeys.selected != CabChoice::ir)
    {
        const auto m = micArtName ("stage", cab);
        const auto r = micRect ("stage", cab);
        const auto base = art.getRect (m, {});
        // The microphone moves in whole device pixels so that its lead and drape stay joined to it.
        const float dx = (float) juce::roundToInt ((r.getX() - base.getX()) * p) / p;
        // At 1.5 device pixels to a design pixel, a shift of 2.5 is 3.75 device pixels, which
        // rounds to 4 and returns as about 2.67.
        const float dy = (float) juce::roundToInt ((r.getY() - base.getY()) * p) / p;
        const auto foot = art.getRect (m + "Foot", {});
        const float footX = foot.getX() + dx;

        {
            // The clip is held in its own block so that it limits the cable alone and not the
            // microphone drawn after it.
            juce::Graphics::ScopedSaveState cable (g);
            if (nonEmpty (foot))
            {
                const float s = getDesignScale();
                // Only the cable to the right of the microphone's foot is kept, so no loose end
                // shows on its left. The clip is as high as the whole design area.
                g.reduceClipRegion (pixelRectF ({ footX, 0.0f, juce::jmax (0.0f, (float) getDesignArea().getWidth() / s - footX),
                                                  (float) getDesignArea().getHeight() / s }).getSmallestIntegerContainer());
            }
            drawNamedArt (g, "stageMicCable" + cab, 0.0f);
        }

        const float y = micCableHeight (cab, footX, foot.getY());
        // Lead and drape follow the cable's height at the foot, not the microphone's own vertical
        // shift, and are rounded to device pixels in the same way.
        const float ly = (float) juce::roundToInt ((y - foot.getY()) * p) / p;
        drawArt (g, m + "Lead", movedBy (art.getRect (m + "Lead", {}), dx, ly), 0.0f);
        // The lead goes behind the microphone and the drape in front of it, so these three calls
        // must keep their order. Position comes from the rounded shift, size from the wanted
        // rectangle.
        drawArt (g, m, { base.getX() + dx, base.getY() + dy, r.getWidth(), r.getHeight() }, 0.0f);
        drawArt (g, m + "Drape", movedBy (art.getRect (m + "Drape", {}), dx, ly), 0.0f);
    }

    // An override of 0 also counts and shows no extra frame; only a negative value hands control
    // back to wobbinFrame.
    const int frame = wobbinFrameOverride >= 0 ? wobbinFrameOverride : wobbinFrame;
    const char* const frames[] = { nullptr, "stageWobbinTorn", "stageWobbinTornF2", "stageWobbinTornF3", "stageWobbinNod" };
    // The range check keeps the null entry at index 0 and anything outside the table from being
    // used.
    if (frame >= 1 && frame <= 4)
        drawNamedArt (g, frames[frame], 0.0f);

    const juce::Rectangle<float> areas[] = { pagelayout::stageAmpArea (art, layoutState()), art.getRect ("stageRackArea", {}),
                                             art.getRect ("stagePedalsArea", {}) };
    // Must stay in the same order as the areas above, because one index picks the area, its key
    // and the value of stageSpotHighlight.
    const Key* const keys[] = { &ampKey, &rackKey, &pedalboardKey };
    const float s = getDesignScale();
    for (int i = 0; i < 3; ++i)
        if (nonEmpty (areas[i]) && (keys[i]->isOver() || keys[i]->hasKeyboardFocus (false) || stageSpotHighlight == i))
        {
            g.setColour (EditorPalette::ink.withAlpha (0.75f));
            g.drawRoundedRectangle (pixelRectF (reducedNotBelowZero (areas[i], 2.0f)), 8.0f * s, 2.0f * s);
        }
}

void TarnfellEditor::drawDragShadow (juce::Graphics& g, juce::Rectangle<float> designRect) const
{
    const float s = getDesignScale();
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // The shadow is shrunk after conversion to pixels, so the 4 has to be scaled here as well.
    g.fillRoundedRectangle (reducedNotBelowZero (pixelRectF (designRect), 4.0f * s), 10.0f * s);
    // JUCE draws images with the opacity of the current colour, so the shadow's 0.45 must not
    // remain set for the art that follows.
    g.setColour (juce::Colours::white);
}

// A knob the layout hides during a drag is painted by hand where it last stood.
void TarnfellEditor::paintHidden (juce::Graphics& g, juce::Component& c)
{
    // A hidden knob keeps its last bounds, because the layout sets them only when the knob is
    // shown. The translation moves the drawing to that position and is undone on return.
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::translation ((float) c.getX(), (float) c.getY()));
    c.paintEntireComponent (g, false);
}

void TarnfellEditor::paintPedals (juce::Graphics& g)
{
    const auto& art = getSkin().description;
    drawNamedArt (g, "pedalsBoard", 0.0f);
    // The plain board already shows order 0; other orders lay their own picture over it.
    if (pedalOrderIndex > 0)
        drawNamedArt (g, "pedalsBoardOrder" + juce::String (pedalOrderIndex), 0.0f);

    const bool leverArt = art.hasRect ("pedalsChorusLeverPivot");
    // Visiting order fuzz, chorus, compressor; pedal numbers 2, 1, 0.
    const struct { const char* art; KeySwitch* footswitch; int pedal; } pedals[] = {
        { "pedalsFuzz", &fuzzSwitch, 2 }, { "pedalsChorus", &chorusSwitch, 1 }, { "pedalsComp", &compSwitch, 0 } };

    // The first pass draws the resting pedals and the second the dragged one, so that it lies on
    // top. With draggedPedal at -1 the first pass draws all three and the second none.
    for (int pass = 0; pass < 2; ++pass)
    {
        // The layout has hidden the resting pedals' knobs, so they are painted here, after their
        // pedals and before the dragged one. Dragging the chorus paints both pairs.
        if (pass == 1 && draggedPedal >= 0 && art.hasRect ("pedalsFuzzFuzz"))
        {
            if (draggedPedal != 2)
                for (auto* knob : { &fuzzKnob, &fuzzVolumeKnob })
                    paintHidden (g, *knob);
            if (draggedPedal != 0)
                for (auto* knob : { &compSustainKnob, &compReleaseKnob })
                    paintHidden (g, *knob);
        }

        for (int visit = 0; visit < 3; ++visit)
        {
            const auto& pedal = pedals[visit];
            if ((pass == 1) != (pedal.pedal == draggedPedal))
                continue;

            const juce::String name = pedal.art;
            // When the lever is drawn separately, the chorus uses the bare plate, and drawLever
            // has to come after it.
            const auto image = (pedal.pedal == 1 && leverArt) ? juce::String ("pedalsChorusPlate") : name;
            const float dx = pedalOffset (pedal.pedal, true);

            if (pedal.pedal == draggedPedal)
                drawDragShadow (g, movedBy (art.getRect (image, {}), dx + 8.0f, 14.0f));

            drawArt (g, image, movedBy (art.getRect (image, {}), dx, 0.0f), 0.0f);
            if (isOn (*pedal.footswitch))
                drawArt (g, name + "Lit", movedBy (art.getRect (name + "Lit", {}), dx, 0.0f), 0.0f);
            // pedalPressedHighlight counts in visiting order, so 0 marks the fuzz, whereas
            // draggedPedal 0 is the compressor.
            if (pedal.footswitch->isDown() || pedalPressedHighlight == visit)
                drawArt (g, name + "Down", movedBy (art.getRect (name + "Down", {}), dx, 0.0f), 0.0f);
            if (pedal.pedal == 1 && leverArt)
                drawLever (g, getSkin().getPixelScale (g));
        }
    }
}

void TarnfellEditor::paintAmp (juce::Graphics& g)
{
    const auto& art = getSkin().description;
    const auto cab = cabArtName();
    // Whatever belongs to the sliding scene takes this offset; plates, lower keys and tapes pass 0
    // and stay still.
    const float y = slideOffset;
    const bool isIr = cabKeys.selected == CabChoice::ir;

    drawNamedArt (g, "ampGround", y);

    int hovered = -1;
    if (ampDown && ! sliding && ! isIr)
    {
        // A preview that is already set wins over the mouse. Otherwise the first visible key that
        // is under the mouse or holds the focus decides, and -1 means no preview.
        hovered = speakerPreview;
        if (hovered < 0)
            for (int i = 0; i < speakerKeys.keys.size(); ++i)
            {
                auto* key = speakerKeys.keys[i];
                if (key->isVisible() && (key->isOver() || key->hasKeyboardFocus (false)))
                {
                    hovered = i;
                    break;
                }
            }
    }

    const char* const cones[] = { "ampConeGreen", "ampConeCream", "ampConeBlack" };
    // The preview needs a picture of the cabinet without its cones; without it the ordinary
    // cabinet is drawn.
    if (hovered >= 0 && getSkin().findImage ("ampCab" + cab + "Bare") != nullptr)
    {
        drawNamedArt (g, "ampCab" + cab + "Bare", y);
        // The cone rectangles must be numbered from 1 without a gap, as the loop ends at the first
        // missing number.
        for (int n = 1; art.hasRect ("ampCone" + cab + "_" + juce::String (n)); ++n)
            drawArt (g, cones[juce::jlimit (0, 2, hovered)], art.getRect ("ampCone" + cab + "_" + juce::String (n), {}), y);
    }
    else
        drawNamedArt (g, "ampCab" + cab, y);

    // The 1x12 gets no separate head picture.
    if (cab != "1x12")
        drawNamedArt (g, "ampHead", y);

    drawNamedArt (g, isOn (powerSwitch) ? "ampPilotLit" : "ampPowerDown", y);
    // Drive off shows the lowered toggle. Drive on lights the lamp only while the power is on, and
    // with the power off neither picture is added.
    if (! isOn (driveSwitch))
        drawNamedArt (g, "ampToggleDown", y);
    else if (isOn (powerSwitch))
        drawNamedArt (g, "ampDriveLit", y);

    if (cab != "Direct" && ! isIr)
        drawArt (g, micArtName ("amp", cab), micRect ("amp", cab), y);

    drawNamedArt (g, "ampInputPlate", 0.0f);
    drawNamedArt (g, "ampOutputPlate", 0.0f);

    // The same condition under which the layout shows the lower keys. The plate must come first,
    // since the selected keys are drawn over it.
    if (ampDown && ! sliding)
    {
        drawNamedArt (g, "ampCabPlate", 0.0f);
        drawNamedArt (g, "ampCab" + juce::String (cabKeys.selected) + "Down", 0.0f);
        drawNamedArt (g, "ampSpeaker" + juce::String (speakerKeys.selected) + "Down", 0.0f);
        drawNamedArt (g, "ampMic" + juce::String (micKeys.selected) + "Down", 0.0f);
        // An impulse response takes no speaker or microphone choice, so both rows are painted as
        // disabled over their selected keys.
        if (isIr)
        {
            drawDisabledKeys (g, "ampSpeaker", speakerKeys.keys.size());
            drawDisabledKeys (g, "ampMic", micKeys.keys.size());
        }
    }

    // The tape names the view the key leads to and disappears while sliding, together with
    // speakersKey.
    if (! sliding)
        drawNamedArt (g, ampDown ? "ampTapeHead" : "ampTapeSpeakers", 0.0f);
}

void TarnfellEditor::paintRack (juce::Graphics& g)
{
    const auto& art = getSkin().description;
    const float slotDistance = art.getRect ("rackSlot2", {}).getY() - art.getRect ("rackSlot1", {}).getY();

    drawNamedArt (g, "rackPlate", 0.0f);

    // Slots are numbered from 1, so 0 matches no slot when nothing is dragged.
    const int leftSlot = draggedRackUnit >= 0 ? pagelayout::rackSlotOf (draggedRackUnit, loopOrderIndex) : 0;
    if (paintsRackSlots)
        for (int i = 1; i <= 2; ++i)
        {
            juce::Graphics::ScopedSaveState saved (g);
            // An occupied bay is clipped 5 design pixels inside its slot, while the bay the
            // dragged unit has left is drawn in full.
            if (i != leftSlot)
                g.reduceClipRegion (pixelRectF (reducedNotBelowZero (art.getRect ("rackSlot" + juce::String (i), {}), 5.0f))
                                        .getSmallestIntegerContainer());
            drawNamedArt (g, "rackBay" + juce::String (i), 0.0f);
        }

    const bool power = art.hasRect ("rackPowerOn");
    if (power)
    {
        drawNamedArt (g, isOn (rackSwitch) ? "rackPowerLit" : "rackPowerDark", 0.0f);
        if (isOn (rackSwitch))
            drawNamedArt (g, "rackPowerRocker", 0.0f);
        drawNamedArt (g, "rackCapInput", 0.0f);
        drawNamedArt (g, "rackCapOutput", 0.0f);
        drawNamedArt (g, "rackMeter", 0.0f);
        meterNeedle (g, "rackMeter", "rackMeterPivot");
    }

    const struct { const char* art; KeySwitch* key; int unit; } units[] = { { "rackReverb", &reverbSwitch, 0 },
                                                                           { "rackDelay", &delaySwitch, 1 } };
    // Two passes, as for the pedals: the resting units first, then the dragged unit above them and
    // above the knobs painted in between.
    for (int pass = 0; pass < 2; ++pass)
    {
        if (pass == 1 && draggedRackUnit >= 0 && art.hasRect ("rackReverbDecay"))
        {
            if (power)
                for (auto* knob : { &rackInputKnob, &rackOutputKnob })
                    paintHidden (g, *knob);
            // The knobs painted by hand are those of the other unit; the dragged unit's own knobs
            // remain visible and move with it.
            if (draggedRackUnit == 1)
                for (auto* knob : { &reverbDecayKnob, &reverbMixKnob })
                    paintHidden (g, *knob);
            else
                for (auto* knob : { &delayTimeKnob, &delayRepeatsKnob, &delayMixKnob })
                    paintHidden (g, *knob);
        }

        for (const auto& unit : units)
        {
            const bool dragged = unit.unit == draggedRackUnit;
            if ((pass == 1) != dragged)
                continue;

            const int slot = pagelayout::rackSlotOf (unit.unit, loopOrderIndex);
            const auto o = dragged ? rackDragOffset : juce::Point<float>();
            // The unit's picture is placed by its slot's rectangle, so only the drag has to be
            // added.
            const auto s = art.getRect ("rackSlot" + juce::String (slot), {});
            if (dragged)
                drawDragShadow (g, movedBy (s, o.x + 8.0f, o.y + 14.0f));
            drawArt (g, unit.art, movedBy (s, o.x, o.y), 0.0f);

            if (isOn (*unit.key))
            {
                // Rocker and lamp are described for slot 1, so in slot 2 they also need the
                // distance between the slots, unlike the unit's own picture.
                const float down = (slot == 2 ? slotDistance : 0.0f) + o.y;
                for (const char* part : { "Rocker", "Lit" })
                {
                    const auto name = juce::String (unit.art) + part;
                    drawArt (g, name, movedBy (art.getRect (name, {}), o.x, down), 0.0f);
                }
            }
        }
    }
}

void drawFittedGlyphText (juce::Graphics& g, const qv::Skin& skin, const juce::String& text, juce::Rectangle<float> area,
                          int justificationFlags, float pixelScale, juce::Colour colour)
{
    // Without a glyph picture there is no cell size to measure, so the text is passed on without
    // any fitting.
    if (skin.glyphs == nullptr)
    {
        g.setColour (colour);
        qv::drawGlyphText (g, skin, text, area, justificationFlags, pixelScale, colour);
        return;
    }

    // The string given here is the order used when the skin names none. Text is put in upper case
    // first, so a lower-case glyph in the order would never be matched.
    const auto order = skin.description.getGlyphOrder ("0123456789.-+ ");
    auto fitted = text.toUpperCase();
    juce::String cleaned;
    // Characters without a glyph become spaces, and runs of spaces then shrink to one. "5 | 7"
    // comes out as "5 7" when the bar has no glyph.
    for (auto c : fitted)
        cleaned << (order.containsChar (c) ? juce::String::charToString (c) : juce::String (" "));
    while (cleaned.contains ("  "))
        cleaned = cleaned.replace ("  ", " ");
    cleaned = cleaned.trim();

    const auto& image = skin.glyphs->getImageForScale (pixelScale);
    // Must come before the division by the length of the order below. Text made only of unknown
    // characters ends here too.
    if (cleaned.isEmpty() || order.isEmpty() || ! image.isValid())
        return;

    // The picture is one row of equal cells, and the whole-number division gives the width of a
    // cell in full pixels.
    const float aspect = (float) (image.getWidth() / order.length()) / (float) image.getHeight();
    // The largest text height at which the whole string fits, limited by the area's height.
    float v = juce::jmin (area.getWidth() / ((float) cleaned.length() * aspect), area.getHeight());
    if (0.6f * area.getHeight() > v)
    {
        // Text is never shrunk below 60 percent of the area's height; it is cut instead. In an
        // area of 62 by 20 with aspect 0.5, 12 characters would allow a height of about 10.3, so
        // the text is cut to 10 characters at height 12. At least one character remains.
        cleaned = cleaned.substring (0, juce::jmax (1, (int) (area.getWidth() / (0.6f * area.getHeight() * aspect))));
        v = 0.6f * area.getHeight();
    }

    // At least one pixel each way, cleared to transparent so that only the glyphs leave any alpha
    // behind.
    juce::Image canvas (juce::Image::ARGB, juce::jmax (1, juce::roundToInt (area.getWidth() * pixelScale)),
                        juce::jmax (1, juce::roundToInt (area.getHeight() * pixelScale)), true);
    {
        // Lives in its own block so that drawing into the canvas has ended before the canvas is
        // itself drawn.
        juce::Graphics cg (canvas);
        // The canvas size was rounded, so the scale is taken from the real size in each direction
        // to make the area fill it exactly.
        cg.addTransform (juce::AffineTransform::scale ((float) canvas.getWidth() / area.getWidth(),
                                                       (float) canvas.getHeight() / area.getHeight()));
        qv::drawGlyphText (cg, skin, cleaned, { 0.0f, (area.getHeight() - v) / 2.0f, area.getWidth(), v }, justificationFlags,
                           pixelScale, juce::Colours::white);
    }
    g.setColour (colour);
    // The last argument makes JUCE use the canvas as a mask for the current colour, so the glyphs
    // appear in the colour asked for instead of white.
    g.drawImage (canvas, area, juce::RectanglePlacement::stretchToFit, true);
}
