/*
 * Turns the art description and the editor's state into a map from control name to rectangle,
 * visibility and kind. compute asks the art for each named rectangle, shifts it by the amp slide,
 * the pedal order, the rack slot or a running drag, and then decides whether the current page
 * shows it. Where the art lacks a key rectangle, fixed positions along the foot of the window are
 * used instead. Nothing here keeps state between calls, and everything stays in design pixels
 * until pixelRect or pixelRectF applies a scale and an origin. The painting code repeats several
 * of the same conditions, so a change to one side usually needs the other.
 */
#include "editor/PageLayout.h"
#include "engine/Choices.h"

namespace pagelayout
{
namespace
{
using Kind = Placement::Kind;
using R = juce::Rectangle<float>;

// Both sizes must be above zero, so a tuple with a negative width counts as empty just like a name
// the art does not have.
bool nonEmpty (R r) noexcept     { return r.getWidth() > 0.0f && r.getHeight() > 0.0f; }

// Moves without touching the size: the tuple entries may carry signed sizes.
R moved (R r, float dx, float dy) noexcept
{
    return { r.getX() + dx, r.getY() + dy, r.getWidth(), r.getHeight() };
}

// Lower limit for the sliding head controls. The fixed fallback knobs also keep within it, as 658
// + 102 = 760.
constexpr float designHeight = 768.0f;
} // namespace

R rect (const qv::ArtDescription& art, const juce::String& name)
{
    // The empty rectangle is the fallback for an unknown name, which lets callers test with
    // nonEmpty instead of asking for the name first.
    return art.getRect (name, {});
}

juce::String cabArtName (int cab, int irCabinetSize)
{
    static const char* const names[] = { "Direct", "1x12", "2x12", "4x12", "Torn" };
    // An impulse response borrows the art of a real cabinet by its size, so the limit starts at 1
    // and can never give "Direct" or "Torn": size 3 gives "4x12", and size 0 is raised to "1x12".
    // Other values are clamped to the table.
    const int index = cab == CabChoice::ir ? juce::jlimit (1, 3, irCabinetSize) : juce::jlimit (0, 4, cab);
    return names[index];
}

juce::Rectangle<int> pixelRect (R r, float scale, juce::Point<int> origin)
{
    // Width and height are rounded on their own, not taken from rounded edges, so a control keeps
    // its pixel size wherever it stands. At scale 1, x 10.3 and width 5.4 become 10 and 5.
    return { juce::roundToInt (r.getX() * scale + (float) origin.x), juce::roundToInt (r.getY() * scale + (float) origin.y),
             juce::roundToInt (r.getWidth() * scale), juce::roundToInt (r.getHeight() * scale) };
}

R pixelRectF (R r, float scale, juce::Point<int> origin)
{
    return { r.getX() * scale + (float) origin.x, r.getY() * scale + (float) origin.y, r.getWidth() * scale, r.getHeight() * scale };
}

R grownForKnob (R r)
{
    // A 40 by 40 knob becomes 52 by 52 around the same centre. An empty rectangle would grow to 12
    // by 12, so emptiness has to be tested before growing.
    return { r.getX() - 6.0f, r.getY() - 6.0f, juce::jmax (0.0f, r.getWidth() + 12.0f), juce::jmax (0.0f, r.getHeight() + 12.0f) };
}

float pedalOffset (const qv::ArtDescription& art, const State& state, int pedal, bool withDrag)
{
    // The rectangle is used as a plain list of three x offsets, one for each pedal; its height is
    // not read.
    const auto order = rect (art, "pedalsOrder" + juce::String (state.pedalOrderIndex));
    const float elements[] = { order.getX(), order.getY(), order.getWidth() };
    // The tuple lists the fuzz first and the compressor last, the reverse of the pedal numbering.
    float offset = elements[2 - juce::jlimit (0, 2, pedal)];

    // Callers pass withDrag as false when they want the pedal's resting place in the current
    // order, without the movement of the hand.
    if (withDrag && pedal == state.draggedPedal)
        offset += state.pedalDragX;

    return offset;
}

int rackSlotOf (int unit, int loopOrderIndex)
{
    // With loop order 0, unit 0 gets slot 1 and unit 1 gets slot 2; any other order swaps them.
    // The two units can therefore never share a slot.
    return ((unit == 0) == (loopOrderIndex == 0)) ? 1 : 2;
}

R rackSwitchRect (const qv::ArtDescription& art, const juce::String& unitArt, bool inSlot2)
{
    // The unit art is described at its slot 1 position, so slot 2 is reached by adding the
    // distance between the slots.
    const float slotDistance = rect (art, "rackSlot2").getY() - rect (art, "rackSlot1").getY();
    const float down = inSlot2 ? slotDistance : 0.0f;
    const auto on = rect (art, unitArt + "On");

    if (nonEmpty (on))
        return moved (on, 0.0f, down);

    const auto lit = rect (art, unitArt + "Lit");
    // Without an "On" rectangle the switch area is the lit part stretched to the left, by 40
    // design pixels when the slot is 487.5 wide and in proportion otherwise. The right edge stays
    // where it was.
    const float widen = rect (art, "rackSlot1").getWidth() * 40.0f / 487.5f;
    const float x = lit.getX() - widen;
    return { x, lit.getY() + down, juce::jmax (0.0f, lit.getRight() - x), lit.getHeight() };
}

R stageAmpArea (const qv::ArtDescription& art, const State& state)
{
    // A cabinet may have its own clickable area; the common one serves for those that do not.
    const auto own = rect (art, "stageAmpArea" + cabArtName (state.cab, state.irCabinetSize));
    return nonEmpty (own) ? own : rect (art, "stageAmpArea");
}

Layout compute (const qv::ArtDescription& art, const State& s)
{
    Layout out;
    // Every entry made here has its toggle state off; only the page tabs, written directly below,
    // can carry it on.
    const auto place = [&out] (const juce::String& key, R r, bool show, Kind kind = Kind::control)
    {
        out[key] = { r, show, kind, false };
    };

    // Page tabs: always given their bounds, shown where the art has them.
    const char* const tabs[] = { "tabStage", "tabPedals", "tabAmp", "tabRack" };
    for (int i = 0; i < 4; ++i)
        out["tab" + juce::String (i)] = { rect (art, tabs[i]), true, Kind::control, i == s.page };

    place ("ampKey", stageAmpArea (art, s), s.page == 0);
    place ("rackKey", rect (art, "stageRackArea"), s.page == 0);
    place ("pedalboardKey", rect (art, "stagePedalsArea"), s.page == 0);

    // The head's controls ride the slide and leave as they reach the tabs or the window's foot.
    const bool headView = s.page == 2 && (! s.ampDown || s.sliding);
    const auto tab = rect (art, "tabStage");
    // Controls must stay 2 design pixels clear of the tabs. If the tabs end at 40, the limit is
    // 42, and a knob drawn at 300 is hidden once the slide reaches 259.
    const float headTop = tab.getY() + tab.getHeight() + 2.0f;
    const struct { const char* key; const char* art; Kind kind; } head[] = {
        { "cleanVolume", "knobClean", Kind::knob },   { "gain", "knobGain", Kind::knob },
        { "driveVolume", "knobDriveLevel", Kind::knob }, { "bass", "knobBass", Kind::knob },
        { "mid", "knobMid", Kind::knob },             { "treble", "knobTreble", Kind::knob },
        { "presence", "knobPresence", Kind::knob },   { "master", "knobMaster", Kind::knob },
        { "driveSwitch", "ampToggle", Kind::control }, { "powerSwitch", "ampPower", Kind::control },
    };
    for (const auto& h : head)
    {
        // A growing slideOffset moves the head up, the same direction in which drawArt moves the
        // pictures, so controls and art stay together.
        const auto r = moved (rect (art, h.art), 0.0f, -s.slideOffset);
        place (h.key, r, headView && r.getY() >= headTop && r.getY() + r.getHeight() <= designHeight, h.kind);
    }

    // Input and output ignore slideOffset because their plates are painted without it, and they
    // stay shown in both amp views.
    place ("input", rect (art, "knobInput"), s.page == 2, Kind::knob);
    place ("output", rect (art, "knobOutput"), s.page == 2, Kind::knob);

    // The lower keys appear only when the slide has finished; paintAmp draws their plate under the
    // same condition.
    const bool lowerView = s.page == 2 && s.ampDown && ! s.sliding;
    for (int j = 0; j < s.cabKeys; ++j)
        place ("cabKey" + juce::String (j), rect (art, "ampCab" + juce::String (j) + "Down"), lowerView);
    for (int j = 0; j < s.speakerKeys; ++j)
        place ("speakerKey" + juce::String (j), rect (art, "ampSpeaker" + juce::String (j) + "Down"), lowerView);
    for (int j = 0; j < s.micKeys; ++j)
        place ("micKey" + juce::String (j), rect (art, "ampMic" + juce::String (j) + "Down"), lowerView);

    R strip;
    // Without the cabinet plate the strip stays empty, and a control with an empty rectangle is
    // not shown even when asked.
    if (nonEmpty (rect (art, "ampCabPlate")))
        strip = s.irStripHasArt ? rect (art, "irStrip") : R (248.0f, 256.0f, 692.0f, 50.0f);
    place ("irStrip", strip, lowerView);

    // One key serves both directions, so its place follows the tape that paintAmp draws for the
    // current view. It is gone during the slide.
    place ("speakersKey", rect (art, s.ampDown ? "ampTapeHead" : "ampTapeSpeakers"), s.page == 2 && ! s.sliding);

    // Pedals: 0 compressor, 1 chorus, 2 fuzz.
    const auto pedalMoved = [&] (const char* name, int pedal, bool withDrag)
    {
        return moved (rect (art, name), pedalOffset (art, s, pedal, withDrag), 0.0f);
    };
    place ("fuzzSwitch", pedalMoved ("pedalsFuzzDown", 2, true), s.page == 1);
    place ("chorusSwitch", pedalMoved ("pedalsChorusDown", 1, true), s.page == 1);
    place ("compSwitch", pedalMoved ("pedalsCompDown", 0, true), s.page == 1);

    // Grips exist only when the art describes the pedal orders. They are placed without the drag,
    // so the grip under the hand does not move along with its own pedal.
    const bool grips = s.page == 1 && art.hasRect ("pedalsOrder0");
    place ("plenkGrip", pedalMoved ("pedalsComp", 0, false), grips);
    place ("sorvoGrip", pedalMoved ("pedalsChorusPlate", 1, false), grips);
    place ("dravoGrip", pedalMoved ("pedalsFuzz", 2, false), grips);

    // With drawn knobs, a drag leaves only the dragged pedal's own knobs visible as components.
    // The others are hidden here and painted by paintPedals, so that the dragged pedal can pass
    // over them.
    if (art.hasRect ("pedalsFuzzFuzz"))
    {
        const struct { const char* key; const char* art; int pedal; } knobs[] = {
            { "fuzz", "pedalsFuzzFuzz", 2 }, { "fuzzVolume", "pedalsFuzzVolume", 2 },
            { "compSustain", "pedalsCompSustain", 0 }, { "compRelease", "pedalsCompRelease", 0 },
        };
        for (const auto& k : knobs)
            place (k.key, pedalMoved (k.art, k.pedal, true),
                   s.page == 1 && (s.draggedPedal < 0 || s.draggedPedal == k.pedal), Kind::knob);
    }
    else
    {
        // The fallback pair stands around the pedal's centre with a gap of 8: the left knob ends
        // at centre - 4 and the right one starts at centre + 4. Order and drag offsets are not
        // applied.
        const float fuzzX = rect (art, "pedalsFuzz").getCentreX();
        const float compX = rect (art, "pedalsComp").getCentreX();
        place ("fuzz", { fuzzX - 96.0f, 658.0f, 92.0f, 102.0f }, s.page == 1, Kind::fixed);
        place ("fuzzVolume", { fuzzX + 4.0f, 658.0f, 92.0f, 102.0f }, s.page == 1, Kind::fixed);
        place ("compSustain", { compX - 96.0f, 658.0f, 92.0f, 102.0f }, s.page == 1, Kind::fixed);
        place ("compRelease", { compX + 4.0f, 658.0f, 92.0f, 102.0f }, s.page == 1, Kind::fixed);
    }

    if (art.hasRect ("pedalsChorusLeverPivot"))
        place ("chorusSpeed", pedalMoved ("pedalsChorusLeverArea", 1, true), s.page == 1);
    else
        place ("chorusSpeed", { rect (art, "pedalsChorus").getCentreX() - 46.0f, 658.0f, 92.0f, 102.0f }, s.page == 1,
               Kind::fixed);

    // Rack: the reverb in slot 1 while the loop order is 0.
    const float slotDistance = rect (art, "rackSlot2").getY() - rect (art, "rackSlot1").getY();
    const int reverbSlot = rackSlotOf (0, s.loopOrderIndex), delaySlot = rackSlotOf (1, s.loopOrderIndex);
    const auto unitOffset = [&] (int unit, int slot)
    {
        // The drag is added to the unit's home slot. With slots 200 apart, a unit from slot 2
        // dragged by (10, -30) has its knobs moved by (10, 170).
        juce::Point<float> o (0.0f, slot == 2 ? slotDistance : 0.0f);
        return unit == s.draggedRackUnit ? o + s.rackDragOffset : o;
    };
    // Gives the drag alone, for the switches: rackSwitchRect has already added the slot distance,
    // which unitOffset would count a second time.
    const auto dragged = [&] (int unit) { return unit == s.draggedRackUnit ? s.rackDragOffset : juce::Point<float>(); };

    const auto reverbOn = rackSwitchRect (art, "rackReverb", reverbSlot == 2);
    const auto delayOn = rackSwitchRect (art, "rackDelay", delaySlot == 2);
    place ("reverbSwitch", moved (reverbOn, dragged (0).x, dragged (0).y), s.page == 3);
    place ("delaySwitch", moved (delayOn, dragged (1).x, dragged (1).y), s.page == 3);

    const bool rackKnobArt = art.hasRect ("rackReverbDecay");
    // The grips cover the home slots and ignore the drag, as the pedal grips do.
    place ("reverbUnitGrip", rect (art, "rackSlot" + juce::String (reverbSlot)), s.page == 3 && rackKnobArt);
    place ("delayUnitGrip", rect (art, "rackSlot" + juce::String (delaySlot)), s.page == 3 && rackKnobArt);

    const bool rackPower = art.hasRect ("rackPowerOn");
    place ("rackSwitch", rect (art, "rackPowerOn"), s.page == 3 && rackPower);
    if (rackPower)
    {
        // Both knobs belong to the rack itself, so dragging either unit hides them and paintRack
        // paints them beneath the moving unit.
        const bool shown = s.page == 3 && s.draggedRackUnit < 0;
        place ("rackInput", rect (art, "rackInput"), shown, Kind::knob);
        place ("rackOutput", rect (art, "rackOutput"), shown, Kind::knob);
    }
    else
    {
        // The entries are still made so that every key is present in the map; with this kind the
        // empty rectangle is never applied.
        place ("rackInput", {}, false, Kind::untouched);
        place ("rackOutput", {}, false, Kind::untouched);
    }

    if (rackKnobArt)
    {
        const struct { const char* key; const char* art; int unit; } knobs[] = {
            { "reverbDecay", "rackReverbDecay", 0 }, { "reverbMix", "rackReverbMix", 0 },
            { "delayTime", "rackDelayTime", 1 }, { "delayRepeats", "rackDelayRepeats", 1 }, { "delayMix", "rackDelayMix", 1 },
        };
        for (const auto& k : knobs)
        {
            // Each knob follows its unit to the slot and along the drag, while the other unit's
            // knobs hide until the drag ends.
            const auto o = unitOffset (k.unit, k.unit == 0 ? reverbSlot : delaySlot);
            place (k.key, moved (rect (art, k.art), o.x, o.y),
                   s.page == 3 && (s.draggedRackUnit < 0 || s.draggedRackUnit == k.unit), Kind::knob);
        }
        place ("loopOrderLabel", {}, false, Kind::hide);
        place ("loopOrderGroup", {}, false, Kind::hide);
    }
    else
    {
        const struct { const char* key; float x; } knobs[] = {
            { "reverbDecay", 24.0f }, { "reverbMix", 124.0f }, { "delayTime", 264.0f }, { "delayRepeats", 364.0f },
            { "delayMix", 464.0f },
        };
        for (const auto& k : knobs)
            place (k.key, { k.x, 658.0f, 92.0f, 102.0f }, s.page == 3, Kind::fixed);
        place ("loopOrderLabel", { 600.0f, 662.0f, 240.0f, 22.0f }, s.page == 3, Kind::fixed);
        place ("loopOrderGroup", { 600.0f, 690.0f, 240.0f, 40.0f }, s.page == 3, Kind::fixed);
    }

    // The keys, switches and art stand in for the plain grid's groups and captions.
    for (const char* name : { "driveGroup", "cabGroup", "speakerGroup", "micTypeGroup", "compOnGroup", "chorusOnGroup",
                              "fuzzOnGroup", "reverbOnGroup", "delayOnGroup", "driveLabel", "cabLabel", "speakerLabel",
                              "micLabel", "compLabel", "chorusLabel", "fuzzLabel", "reverbLabel", "delayLabel" })
        place (name, {}, false, Kind::hide);

    return out;
}

} // namespace pagelayout
