/*
 * Hands hand-built editor states to pagelayout::compute and compares the placements it returns
 * (rectangle, visibility, kind) with the art description. No editor is opened: a test fills in a
 * State, computes, and looks the controls up by name. Most expected rectangles are read through
 * arttest::rect from the same art the layout reads, so they follow the art when it changes. The
 * literal numbers cover rounding, the window's foot and the places used when the art lacks a
 * rectangle, which artWithout brings about by deleting names from a copy.
 */
#include "editor/PageLayout.h"
#include "tests/art/ArtTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<float>;
using Kind = pagelayout::Placement::Kind;

// The product's own description, as the editor reads it.
const qv::ArtDescription& productArt()
{
    // Built on first use and then shared by the tests, which is why it is handed out const.
    static const qv::ArtDescription art = []
    {
        qv::ArtDescription d;
        d.addRoot (arttest::description ("common_json"));
        d.addRoot (arttest::description ("art_json"));
        return d;
    }();
    return art;
}

// The product's description with some rectangles taken out.
qv::ArtDescription artWithout (std::initializer_list<const char*> names)
{
    // Writing the description out as text and parsing it again gives a copy of its own. A
    // juce::var refers to its object by a counted reference, so removing properties without the
    // copy could change the art other tests read.
    auto root = juce::JSON::parse (juce::JSON::toString (arttest::description ("art_json")));
    if (auto* layout = root.getProperty ("layout", {}).getDynamicObject())
        for (const char* name : names)
            layout->removeProperty (name);
    qv::ArtDescription d;
    d.addRoot (root);
    return d;
}

R grown (R r)      { return { r.getX() - 6, r.getY() - 6, r.getWidth() + 12, r.getHeight() + 12 }; }
R down (R r, float dy) { return { r.getX(), r.getY() + dy, r.getWidth(), r.getHeight() }; }
R right (R r, float dx) { return { r.getX() + dx, r.getY(), r.getWidth(), r.getHeight() }; }
} // namespace

TEST (PageLayout, PixelRectanglesRoundEachSumHalfToEven)
{
    // Position is scaled and then shifted, size only scaled: x 1 x 0.5 + 3 = 3.5 goes to 4, y 3 x
    // 0.5 + 5 = 6.5 to 6, width 2.5 to 2, height 3.5 to 4. Rounding halves upwards would give 7
    // for y and 3 for the width.
    EXPECT_EQ (pagelayout::pixelRect ({ 1, 3, 5, 7 }, 0.5f, { 3, 5 }), juce::Rectangle<int> (4, 6, 2, 4));
    // Growing adds 6 on each side, so -20 + 12 = -8 has to be held at 0.
    EXPECT_EQ (pagelayout::grownForKnob ({ 10, 10, -20, 4 }).getWidth(), 0.0f) << "never a negative size";
    EXPECT_EQ (pagelayout::grownForKnob ({ 10, 10, 20, 4 }), R (4, 4, 32, 16));
}

TEST (PageLayout, CabinetArtNames)
{
    // The size counts for cabinet 5 alone, where 0 and 1 both mean 1x12 and 7 is taken as the
    // largest. For the other cabinets the size stays at 3 and the name follows the cabinet number,
    // with -1 read as Direct and 9 as Torn.
    const struct { int cab, size; const char* name; } rows[] = {
        { 0, 3, "Direct" }, { 1, 3, "1x12" }, { 2, 3, "2x12" }, { 3, 3, "4x12" }, { 4, 3, "Torn" }, { 9, 3, "Torn" }, { -1, 3, "Direct" },
        { 5, 0, "1x12" }, { 5, 1, "1x12" }, { 5, 2, "2x12" }, { 5, 3, "4x12" }, { 5, 7, "4x12" } };
    for (const auto& r : rows)
        EXPECT_EQ (pagelayout::cabArtName (r.cab, r.size), r.name) << r.cab << " " << r.size;
}

// Controls and their rectangles, read from the art description, per state.
TEST (PageLayout, EveryControlStandsAtItsArtRectangle)
{
    const auto& art = productArt();
    pagelayout::State s;

    s.page = 2;
    auto l = pagelayout::compute (art, s);
    EXPECT_EQ (l["gain"].rect, arttest::rect ("knobGain"));
    EXPECT_TRUE (l["gain"].show);
    EXPECT_EQ (l["gain"].kind, Kind::knob);
    EXPECT_TRUE (l["powerSwitch"].show);
    EXPECT_FALSE (l["cabKey3"].show) << "the lower view's keys wait for it";
    EXPECT_FALSE (l["irStrip"].show);
    EXPECT_TRUE (l["speakersKey"].show);
    EXPECT_EQ (l["speakersKey"].rect, arttest::rect ("ampTapeSpeakers"));
    EXPECT_TRUE (l["tab2"].on && ! l["tab0"].on);
    EXPECT_FALSE (l["fuzz"].show) << "other pages' controls are hidden";

    s.ampDown = true;
    // The offset is a field apart from ampDown, so the test must set both to describe the lower
    // view at rest.
    s.slideOffset = arttest::rect ("ampSlide1x12").getY();
    l = pagelayout::compute (art, s);
    EXPECT_FALSE (l["gain"].show);
    EXPECT_TRUE (l["cabKey3"].show);
    EXPECT_EQ (l["cabKey3"].rect, arttest::rect ("ampCab3Down"));
    EXPECT_EQ (l["speakerKey2"].rect, arttest::rect ("ampSpeaker2Down"));
    EXPECT_TRUE (l["irStrip"].show);
    EXPECT_EQ (l["irStrip"].rect, R (248, 256, 692, 50)) << "the fixed strip without its art";
    EXPECT_EQ (l["speakersKey"].rect, arttest::rect ("ampTapeHead"));

    // ampDown stays true here, so it is the sliding flag alone that hides the lower view's
    // controls.
    s.sliding = true;
    l = pagelayout::compute (art, s);
    EXPECT_FALSE (l["cabKey3"].show || l["irStrip"].show || l["speakersKey"].show) << "nothing of the lower view while sliding";

    // Pedals: the dragged pedal's knobs move with it, the others hide, the grips stay at rest.
    s = {};
    s.page = 1;
    s.pedalOrderIndex = 2;
    s.draggedPedal = 2;
    s.pedalDragX = 30;
    l = pagelayout::compute (art, s);
    // This rectangle is not an area but three horizontal offsets for one order: x moves the fuzz,
    // y the chorus and width the compressor.
    const auto order = arttest::rect ("pedalsOrder2");
    EXPECT_EQ (l["fuzz"].rect, right (arttest::rect ("pedalsFuzzFuzz"), order.getX() + 30));
    EXPECT_TRUE (l["fuzz"].show);
    EXPECT_FALSE (l["compSustain"].show);
    EXPECT_EQ (l["compSustain"].rect, right (arttest::rect ("pedalsCompSustain"), order.getWidth()));
    // Only the order's offset is in the grip's place; the 30 of the drag, which the knob above
    // does include, is left out.
    EXPECT_EQ (l["dravoGrip"].rect, right (arttest::rect ("pedalsFuzz"), order.getX()));
    EXPECT_EQ (l["sorvoGrip"].rect, right (arttest::rect ("pedalsChorusPlate"), order.getY()));
    EXPECT_TRUE (l["dravoGrip"].show);

    // Rack: the reverb's knobs in slot 2 with the loop reversed, and with the drag while it is dragged.
    s = {};
    s.page = 3;
    s.loopOrderIndex = 1;
    s.draggedRackUnit = 0;
    s.rackDragOffset = { 5, -40 };
    l = pagelayout::compute (art, s);
    // Both units' knobs are described as they stand in slot 1. A unit in slot 2 gets this distance
    // added, while the delay, now in slot 1, keeps its art rectangle unchanged.
    const float slot = arttest::rect ("rackSlot2").getY() - arttest::rect ("rackSlot1").getY();
    EXPECT_EQ (l["reverbDecay"].rect, right (down (arttest::rect ("rackReverbDecay"), slot - 40), 5));
    EXPECT_TRUE (l["reverbDecay"].show);
    EXPECT_FALSE (l["delayTime"].show);
    EXPECT_EQ (l["delayTime"].rect, arttest::rect ("rackDelayTime"));
    EXPECT_FALSE (l["rackInput"].show) << "hidden while a unit is dragged";
    EXPECT_EQ (l["reverbUnitGrip"].rect, arttest::rect ("rackSlot2"));
    EXPECT_EQ (l["loopOrderGroup"].kind, Kind::hide);

    for (int page = 0; page < 4; ++page)
    {
        // Clears the order and the drag left from the rack case, so each page starts from the
        // defaults.
        s = {};
        s.page = page;
        l = pagelayout::compute (art, s);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (l["tab" + juce::String (i)].on, i == page);
        EXPECT_EQ (l["cabGroup"].kind, Kind::hide);
        EXPECT_EQ (l["ampKey"].show, page == 0);
    }
}

// The head's controls leave as the slide brings them within 2 of the tabs, or past the window's foot.
TEST (PageLayout, HeadControlsLeaveAtTheTabsAndTheFoot)
{
    const auto& art = productArt();
    const auto gain = arttest::rect ("knobGain");
    const auto tab = arttest::rect ("tabStage");
    const float top = tab.getY() + tab.getHeight() + 2.0f;

    pagelayout::State s;
    s.page = 2;
    s.ampDown = true;
    s.sliding = true;
    // The offset is subtracted from the control's y, so this puts the top edge exactly on the
    // limit, where it still shows. A further 0.01 of slide hides it.
    s.slideOffset = gain.getY() - top;
    EXPECT_TRUE (pagelayout::compute (art, s)["gain"].show);
    s.slideOffset = gain.getY() - (top - 0.01f);
    EXPECT_FALSE (pagelayout::compute (art, s)["gain"].show);
    // The same at the other end: a bottom edge at 768 shows, one at 768.01 does not.
    s.slideOffset = gain.getBottom() - 768.0f;
    EXPECT_TRUE (pagelayout::compute (art, s)["gain"].show);
    s.slideOffset = gain.getBottom() - 768.01f;
    EXPECT_FALSE (pagelayout::compute (art, s)["gain"].show);
}

TEST (PageLayout, MissingRectanglesFallBack)
{
    pagelayout::State s;
    s.page = 1;
    auto noPedalKnobs = pagelayout::compute (artWithout ({ "pedalsFuzzFuzz" }), s);
    const float fuzzX = arttest::rect ("pedalsFuzz").getCentreX();
    EXPECT_EQ (noPedalKnobs["fuzz"].rect, R (fuzzX - 96, 658, 92, 102));
    EXPECT_EQ (noPedalKnobs["fuzz"].kind, Kind::fixed);

    const float chorusX = arttest::rect ("pedalsChorus").getCentreX();
    EXPECT_EQ (pagelayout::compute (artWithout ({ "pedalsChorusLeverPivot" }), s)["chorusSpeed"].rect, R (chorusX - 46, 658, 92, 102));
    EXPECT_FALSE (pagelayout::compute (artWithout ({ "pedalsOrder0" }), s)["plenkGrip"].show);

    s.page = 3;
    auto noRackKnobs = pagelayout::compute (artWithout ({ "rackReverbDecay" }), s);
    // One missing reverb rectangle also sends the delay's knobs to their fixed places. The grips
    // then go away and the loop order group appears in their stead.
    EXPECT_EQ (noRackKnobs["delayMix"].rect, R (464, 658, 92, 102));
    EXPECT_EQ (noRackKnobs["loopOrderGroup"].rect, R (600, 690, 240, 40));
    EXPECT_TRUE (noRackKnobs["loopOrderGroup"].show && noRackKnobs["loopOrderLabel"].show);
    EXPECT_FALSE (noRackKnobs["reverbUnitGrip"].show);
    s.page = 2;
    EXPECT_FALSE (pagelayout::compute (artWithout ({ "rackReverbDecay" }), s)["loopOrderGroup"].show) << "page 3 only";

    s.page = 3;
    auto noPower = pagelayout::compute (artWithout ({ "rackPowerOn" }), s);
    EXPECT_EQ (noPower["rackInput"].kind, Kind::untouched);
    EXPECT_FALSE (noPower["rackSwitch"].show);
}

TEST (PageLayout, RackSwitchRectangles)
{
    const auto& art = productArt();
    const float slot = arttest::rect ("rackSlot2").getY() - arttest::rect ("rackSlot1").getY();
    // The last argument is true for a unit standing in slot 2, which moves its switch down by the
    // distance between the slots.
    EXPECT_EQ (pagelayout::rackSwitchRect (art, "rackReverb", false), arttest::rect ("rackReverbOn"));
    EXPECT_EQ (pagelayout::rackSwitchRect (art, "rackReverb", true), down (arttest::rect ("rackReverbOn"), slot));

    const auto lit = arttest::rect ("rackReverbLit");
    // Without its own rectangle the switch is the lit one stretched to the left by this share of
    // the slot's width, so the right edge must not move.
    const float widen = arttest::rect ("rackSlot1").getWidth() * 40.0f / 487.5f;
    const auto fallback = pagelayout::rackSwitchRect (artWithout ({ "rackReverbOn" }), "rackReverb", true);
    EXPECT_FLOAT_EQ (fallback.getX(), lit.getX() - widen);
    EXPECT_FLOAT_EQ (fallback.getRight(), lit.getRight());
    EXPECT_FLOAT_EQ (fallback.getY(), lit.getY() + slot);
}
