// The contract between the drawn art and the editor that reads it: names, sizes, layout geometry and the
// pixels that are hit-tested or used as masks.
#include "tests/art/ArtTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace arttest;

namespace
{

// Zero degrees points straight up and positive angles turn clockwise; y grows downwards, so the
// cosine is subtracted. Radius 10 about the origin gives (0, -10) at 0 degrees and (10, 0) at 90.
juce::Point<float> onCircle (juce::Point<float> c, double radius, double degreesFromUp)
{
    const double a = degreesFromUp * 3.14159265358979323846 / 180.0;
    return { (float) (c.x + radius * std::sin (a)), (float) (c.y - radius * std::cos (a)) };
}

// Shared edges count as inside, so a piece that fills its parent exactly passes. There is no
// tolerance.
bool contains (juce::Rectangle<float> outer, juce::Rectangle<float> inner)
{
    return inner.getX() >= outer.getX() && inner.getY() >= outer.getY()
        && inner.getRight() <= outer.getRight() && inner.getBottom() <= outer.getBottom();
}

// One pixel of play, because a rectangle may have a fractional size and an image cannot. The
// ASSERT leaves only this helper, so the calling test goes on to its next image.
void expectSize (const std::string& base, float w, float h)
{
    const auto im = image (base, 1);
    ASSERT_TRUE (im.isValid()) << base;
    EXPECT_NEAR (im.getWidth(), w, 1.0) << base;
    EXPECT_NEAR (im.getHeight(), h, 1.0) << base;
}

float alphaAt (const juce::Image& im, int x, int y)    { return im.getPixelAt (x, y).getFloatAlpha(); }

} // namespace

// Compares whole sets and counts, so an added key fails just as a missing one does. A new shared
// default has to be entered here too.
TEST (ArtContract, SharedDescriptionHoldsExactlyTheFixedDefaults)
{
    const auto common = description ("common_json");
    ASSERT_TRUE (common.isObject());
    auto* object = common.getDynamicObject();
    std::set<juce::String> keys;
    for (const auto& p : object->getProperties())
        keys.insert (p.name.toString());
    EXPECT_EQ (keys, (std::set<juce::String> { "_comment", "frames", "glyphs", "knob" }));

    const auto frames = common["frames"];
    EXPECT_EQ ((int) frames["toggle"], 2);
    EXPECT_EQ ((int) frames["button"], 2);
    EXPECT_EQ ((int) frames["lamp"], 3);
    EXPECT_EQ ((int) frames["selector"], 3);
    // Four kinds and no more: a fifth would pass the single checks above unnoticed.
    EXPECT_EQ (frames.getDynamicObject()->getProperties().size(), 4);
    // 41 characters, one for each cell of the glyph strips. The position in this string is the
    // cell's index, so the order matters as much as the content; the glyph test below repeats the
    // same string.
    EXPECT_EQ (common["glyphs"]["order"].toString(), "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ ((double) common["knob"]["startDegrees"], -150.0);
    EXPECT_EQ ((double) common["knob"]["endDegrees"], 150.0);

    EXPECT_TRUE (description ("charset_json").isObject());
}

// The product's own description may carry the design size but must leave frames, glyphs and knob
// to the shared one.
TEST (ArtContract, ProductDescriptionHasTheDesignAndNothingThatOverridesTheDefaults)
{
    const auto art = description ("art_json");
    ASSERT_TRUE (art.isObject());
    EXPECT_EQ ((int) art["design"]["width"], 1152);
    EXPECT_EQ ((int) art["design"]["height"], 768);

    for (const auto* member : { "frames", "glyphs", "knob" })
        EXPECT_FALSE (art.hasProperty (member)) << member;

    // The tuner icon must sit at its fixed place, and a content rectangle would move the plain layout.
    EXPECT_FALSE (hasRect ("tunerIcon"));
    EXPECT_FALSE (hasRect ("content"));
}

// Gathers the names of the embedded images and compares them with the published list in both
// directions.
TEST (ArtContract, NoImageOutsideThePublishedNames)
{
    const auto bases = allBases();
    const std::set<std::string> known (bases.begin(), bases.end());
    std::set<std::string> found;

    for (int i = 0; i < TarnfellArtData::namedResourceListSize; ++i)
    {
        const juce::String name (TarnfellArtData::namedResourceList[i]);
        // Removes "_png" and the two characters before it, so that resources differing only there
        // fall together as one name in the set.
        if (name.endsWith ("_png"))
            found.insert (name.dropLastCharacters (6).toStdString());
    }

    // Fails on an image nobody published as well as on a published one that is not embedded.
    EXPECT_EQ (found, known);

    // Each of these would switch a drawing path of the editor.
    for (const auto* stranger : { "knob", "toggle", "button", "lamp", "bezel", "glyphs", "panel", "lettering", "selector", "backdrop",
                                  "words", "pedalsChorusSlotFront", "ampCabDirectBare", "ampCabTornBare" })
        EXPECT_FALSE (image (stranger, 1).isValid()) << stranger;
}

// Checks that the scales an image should have are there, that no further ones are, and that their
// sizes agree with scale 1.
TEST (ArtContract, EveryImageComesAtItsScalesWithMatchingSizes)
{
    struct Strip { const char* name; int w[3], h[3]; };
    // Glyph strips are not plain multiples of scale 1, because a strip is 41 cells of whole
    // pixels. The large one has cells of 11, 19 and 27 pixels, giving 451, 779 and 1107, where
    // doubling 451 would give 902. They therefore need a table of exact sizes.
    const Strip strips[] = { { "presetsGlyphsLarge", { 451, 779, 1107 }, { 16, 32, 48 } },
                             { "presetsGlyphsSmall", { 369, 656, 902 }, { 13, 26, 39 } } };

    for (const auto& base : allBases())
    {
        SCOPED_TRACE (base);
        const auto one = image (base, 1);
        ASSERT_TRUE (one.isValid());
        // The pixel tests further down read alpha, which needs a format that stores it.
        EXPECT_EQ (one.getFormat(), juce::Image::ARGB);

        for (int s = 2; s <= 3; ++s)
        {
            const auto scaled = image (base, s);
            // Works both ways: a missing scale fails, and so does one above the image's highest.
            ASSERT_EQ (scaled.isValid(), s <= maxScaleOf (base));
            if (! scaled.isValid())
                continue;

            const Strip* strip = nullptr;
            for (const auto& st : strips)
                if (base == st.name)
                    strip = &st;

            if (strip != nullptr)
            {
                EXPECT_EQ (scaled.getWidth(), strip->w[s - 1]);
                EXPECT_EQ (scaled.getHeight(), strip->h[s - 1]);
            }
            else
            {
                // The scales are rounded separately. A width of 100.5 may be drawn as 101 and 201
                // pixels, and 201 is one short of 2 * 101.
                EXPECT_NEAR (scaled.getWidth(), one.getWidth() * s, 1);
                EXPECT_NEAR (scaled.getHeight(), one.getHeight() * s, 1);
            }
        }
    }

    // The loop above starts at scale 2, so the strips' first column is checked here.
    for (const auto& st : strips)
    {
        EXPECT_EQ (image (st.name, 1).getWidth(), st.w[0]);
        EXPECT_EQ (image (st.name, 1).getHeight(), st.h[0]);
    }

    struct Size { const char* name; float w, h; };
    // Sizes at scale 1 for images whose measure is fixed in its own right, again within one pixel.
    const Size fixed[] = { { "stagePlate", 1152, 768 }, { "pedalsBoard", 1152, 768 }, { "rackPlate", 1152, 768 }, { "ampGround", 1152, 1728 },
                           { "ampHead", 1108, 496 }, { "tunerPanel", 800, 450 }, { "irStrip", 692, 56 }, { "ampKnob", 75, 75 },
                           { "presetsTab", 30, 150 }, { "presetsTabX", 30, 112 }, { "logo", 44, 44 }, { "tunerIcon", 44, 44 },
                           { "presetsChevronL", 30, 30 }, { "presetsChevronR", 30, 30 },
                           { "presetsShadow", 140, 140 }, { "presetsBorder", 64, 64 }, { "presetsWindow", 32, 32 }, { "presetsWindowSheet", 32, 32 },
                           { "presetsTape", 128, 18 }, { "presetsTapeUser", 128, 18 }, { "presetsTapeChip", 128, 18 },
                           { "presetsKeyRed", 96, 30 }, { "presetsKeyTape", 96, 30 }, { "presetsKeyRedSlim", 96, 26 }, { "presetsKeyTapeSlim", 96, 26 } };
    for (const auto& f : fixed)
        expectSize (f.name, f.w, f.h);
    // Exactly three times 44; these two checks allow no pixel of play.
    EXPECT_EQ (image ("logo", 3).getWidth(), 132);
    EXPECT_EQ (image ("tunerIcon", 3).getHeight(), 132);
}

// Pairs each image with the places it is drawn into and compares sizes, since a mismatch would
// stretch the picture. It checks images named like their rectangle first, then images that serve
// several rectangles or one of another name.
TEST (ArtContract, ImagesFitTheRectanglesTheyAreStretchedInto)
{
    // Own pairs: an image and the rectangle of the same name.
    for (const auto& base : allBases())
        if (hasRect (base) && base.rfind ("presets", 0) != 0)
        {
            SCOPED_TRACE (base);
            const auto r = rect (base);
            expectSize (base, r.getWidth(), r.getHeight());
        }

    // Shared groups: one image for several rectangles.
    std::vector<std::pair<std::string, std::string>> shared {
        { "stageUnitReverb", "stageRackSlot1" }, { "stageUnitReverbOn", "stageRackSlot2" }, { "stageUnitDelay", "stageRackSlot1" },
        { "stageUnitDelayOn", "stageRackSlot2" }, { "rackReverb", "rackSlot1" }, { "rackDelay", "rackSlot2" },
        { "ampKnobBand", "knobInput" }, { "ampKnobBand", "knobOutput" }, { "pedalsChorusBrushMask", "pedalsChorusBrush" },
        { "pedalsKnobFuzz", "pedalsFuzzFuzz" }, { "pedalsKnobFuzzVolume", "pedalsFuzzVolume" }, { "pedalsKnobSustain", "pedalsCompSustain" },
        { "pedalsKnobRelease", "pedalsCompRelease" }, { "rackKnobInput", "rackInput" }, { "rackKnobOutput", "rackOutput" },
        { "rackKnobReverbDecay", "rackReverbDecay" }, { "rackKnobReverbMix", "rackReverbMix" }, { "rackKnobDelayTime", "rackDelayTime" },
        { "rackKnobDelayRepeats", "rackDelayRepeats" }, { "rackKnobDelayMix", "rackDelayMix" } };
    // One knob image serves all eight places, so their rectangles must agree in size to within the
    // tolerance.
    for (const auto* k : { "knobClean", "knobGain", "knobDriveLevel", "knobBass", "knobMid", "knobTreble", "knobPresence", "knobMaster" })
        shared.push_back ({ "ampKnob", k });
    // The capsule place is the dynamic microphone's; the condenser and the ribbon have places of
    // their own for each cabinet.
    for (const auto& c : micCabs)
    {
        shared.push_back ({ "ampMicDynamic", "ampMicCap" + c });
        shared.push_back ({ "ampMicCondenser", "ampMicCondenser" + c });
        shared.push_back ({ "ampMicRibbon", "ampMicRibbon" + c });
    }
    // Runs until the first missing number, so a gap would hide the cones after it here.
    // AmpPageGeometry checks the count itself.
    for (const auto& c : { "1x12", "2x12", "4x12" })
        for (int n = 1; hasRect (std::string ("ampCone") + c + "_" + std::to_string (n)); ++n)
            for (const auto* kind : { "ampConeGreen", "ampConeCream", "ampConeBlack" })
                shared.push_back ({ kind, std::string ("ampCone") + c + "_" + std::to_string (n) });

    for (const auto& [base, place] : shared)
    {
        SCOPED_TRACE (base + " into " + place);
        const auto r = rect (place);
        // Stops at a place without area, where a size comparison would say little.
        ASSERT_FALSE (r.isEmpty());
        expectSize (base, r.getWidth(), r.getHeight());
    }

    // Knob rectangles are square: the knob is drawn into the square of their shorter side.
    for (const auto& [base, place] : shared)
    {
        // Looks at the image name, with a capital K. The places are no help: some begin with a
        // small "knob" and others, such as rackInput, lack the word.
        if (base.find ("Knob") != std::string::npos)
        {
            // Compared exactly: even a difference the size check lets through would leave the knob
            // smaller than its place.
            EXPECT_EQ (rect (place).getWidth(), rect (place).getHeight()) << place;
        }
    }
}

// Builds the list of names from fixed entries and from loops over tabs, cabinets, orders and
// microphones, then checks that each exists and, where it is a real place, that it has an area.
TEST (ArtContract, EveryRectangleTheEditorReadsIsThere)
{
    std::vector<std::string> required { "logo", "presetsTab", "presetsBrowserWide", "presetsBrowserNarrow",
        "stagePlate", "stageRackSlot1", "stageRackSlot2", "stageRackPowerLit", "stageRackPowerDark", "stageRackPowerRocker",
        "stageRackMeter", "stageRackMeterPivot", "stageAmpArea", "stageRackArea", "stagePedalsArea",
        "stageWobbinTorn", "stageWobbinTornF2", "stageWobbinTornF3", "stageWobbinNod",
        "pedalsBoard", "pedalsFuzz", "pedalsChorusPlate", "pedalsChorus", "pedalsComp", "pedalsFuzzFuzz", "pedalsFuzzVolume",
        "pedalsCompSustain", "pedalsCompRelease", "pedalsChorusLeverArea", "pedalsChorusLeverPivot", "pedalsChorusLever",
        "pedalsChorusLeverClip", "pedalsChorusBrush", "pedalsChorusLeverSwing", "pedalsChorusStalk",
        "ampGround", "ampHead", "ampPilotLit", "ampPowerDown", "ampToggleDown", "ampDriveLit", "ampToggle", "ampPower",
        "knobClean", "knobGain", "knobDriveLevel", "knobBass", "knobMid", "knobTreble", "knobPresence", "knobMaster",
        "knobInput", "knobOutput", "ampInputPlate", "ampOutputPlate", "ampCabPlate", "ampTapeHead", "ampTapeSpeakers",
        "irStrip", "irLoad", "irName",
        "rackPlate", "rackSlot1", "rackSlot2", "rackBay1", "rackBay2", "rackPowerOn", "rackPowerLit", "rackPowerDark",
        "rackPowerRocker", "rackCapInput", "rackCapOutput", "rackMeter", "rackMeterPivot", "rackInput", "rackOutput",
        "rackReverbLit", "rackReverbRocker", "rackDelayLit", "rackDelayRocker", "rackReverbOn", "rackDelayOn",
        "rackReverbDecay", "rackReverbMix", "rackDelayTime", "rackDelayRepeats", "rackDelayMix",
        "tunerPanel", "tunerThrough", "tunerSilenced", "tunerThroughLit", "tunerSilencedLit", "tunerPitchDown", "tunerPitchUp",
        "tunerPivot", "tunerScale", "tunerNote", "tunerSharp", "tunerCents", "tunerPitch" };
    // Yields pairs such as tabStage and tabStageDown.
    for (const auto& t : { "Stage", "Pedals", "Amp", "Rack" })
        for (const auto& s : { "", "Down" })
            required.push_back (std::string ("tab") + t + s);
    for (const auto& c : cabs)
        for (const auto& p : { "stageAmp", "stagePowerOff", "stageDriveOff", "stageDriveLampDark", "ampCab", "ampSlide" })
            required.push_back (p + c);
    // Starts at 1, because order 0 is the arrangement with no offsets, as pedalsOrder0 shows
    // below.
    for (int n = 1; n <= 5; ++n)
    {
        required.push_back ("stageBoardOrder" + std::to_string (n));
        required.push_back ("pedalsBoardOrder" + std::to_string (n));
        for (const auto& c : { "1x12", "4x12", "Direct", "Torn" })
            required.push_back ("stageBoardOrder" + std::to_string (n) + c);
    }
    // Both rows have six entries: the processor limits the pedal order to 0..5, and its cabinet
    // choice runs from 0 to 5 with the impulse response last.
    for (int n = 0; n <= 5; ++n)
    {
        required.push_back ("pedalsOrder" + std::to_string (n));
        required.push_back ("ampCab" + std::to_string (n) + "Down");
    }
    // Three keys in each row, matching the indices 0 to 2 to which the processor limits speaker
    // and microphone type.
    for (int n = 0; n <= 2; ++n)
    {
        required.push_back ("ampSpeaker" + std::to_string (n) + "Down");
        required.push_back ("ampMic" + std::to_string (n) + "Down");
    }
    for (const auto& p : { "pedalsFuzz", "pedalsChorus", "pedalsComp" })
        for (const auto& s : { "Lit", "Down" })
            required.push_back (std::string (p) + s);
    for (const auto& c : { "1x12", "2x12", "4x12" })
        required.push_back (std::string ("ampCab") + c + "Bare");
    for (const auto& c : micCabs)
    {
        for (const auto& p : { "stageMicCap", "stageMicEdge", "stageMicCable", "ampMicCap", "ampMicEdge", "ampMicCondenser", "ampMicRibbon" })
            required.push_back (p + c);
        // Four pieces for each type and cabinet; the empty suffix is the microphone itself.
        for (const auto& t : micTypes)
            for (const auto& s : { "", "Lead", "Drape", "Foot" })
                required.push_back ("stageMic" + t + c + s);
    }

    for (const auto& name : required)
        EXPECT_TRUE (hasRect (name)) << name;

    // Keys, knobs, slots and the windows the editor fills must have an area.
    for (const auto& name : required)
    {
        // These entries use the four numbers of a rectangle as plain values: offsets, a pivot with
        // its needle length, or a slide distance. A zero or negative width is legal in them, so
        // they are spared the area check. rfind with position 0 tests for a prefix.
        const bool tuple = name.rfind ("pedalsOrder", 0) == 0 || name == "pedalsChorusLeverSwing" || name == "pedalsChorusStalk"
                        || name == "tunerScale" || name.find ("Pivot") != std::string::npos || name.rfind ("ampSlide", 0) == 0;
        if (! tuple)
        {
            EXPECT_FALSE (rect (name).isEmpty()) << name;
        }
    }
}

// Pins the places that have fixed coordinates and the relations between places. Most comparisons
// are exact, so moving such a piece in the art means changing this test with it.
TEST (ArtContract, FixedValuesAndEditorWideGeometry)
{
    EXPECT_EQ (rect ("presetsTab"), juce::Rectangle<float> (1122, 96, 30, 150));
    EXPECT_EQ (rect ("presetsBrowserWide"), juce::Rectangle<float> (706, 72, 440, 618));
    EXPECT_EQ (rect ("presetsBrowserNarrow"), juce::Rectangle<float> (896, 72, 250, 618));
    EXPECT_EQ (rect ("tunerScale"), juce::Rectangle<float> (160.8f, 156, 58, 0));
    EXPECT_EQ (rect ("tunerPanel").getWidth(), 800);
    EXPECT_EQ (rect ("tunerPanel").getHeight(), 450);
    EXPECT_EQ (rect ("irStrip").getWidth(), 692);
    EXPECT_EQ (rect ("irStrip").getHeight(), 56);
    EXPECT_EQ (rect ("stagePlate"), juce::Rectangle<float> (0, 0, 1152, 768));
    EXPECT_EQ (rect ("pedalsBoard"), juce::Rectangle<float> (0, 0, 1152, 768));
    EXPECT_EQ (rect ("rackPlate"), juce::Rectangle<float> (0, 0, 1152, 768));
    EXPECT_EQ (rect ("ampGround"), juce::Rectangle<float> (0, 0, 1152, 1728));

    // The pressed picture replaces the released one in the same rectangle, so a tab does not shift
    // when it is clicked.
    for (const auto& t : { "tabStage", "tabPedals", "tabAmp", "tabRack" })
        EXPECT_EQ (rect (t), rect (std::string (t) + "Down")) << t;

    // Four pictures share one rectangle, so that swapping one for another does not move the
    // figure.
    const auto wobbin = rect ("stageWobbinTorn");
    for (const auto* f : { "stageWobbinTornF2", "stageWobbinTornF3", "stageWobbinNod" })
        EXPECT_EQ (rect (f), wobbin) << f;

    EXPECT_EQ (rect ("stageRackSlot1").getWidth(), rect ("stageRackSlot2").getWidth());
    EXPECT_EQ (rect ("stageRackSlot1").getHeight(), rect ("stageRackSlot2").getHeight());
    EXPECT_EQ (rect ("rackSlot1").getX(), rect ("rackSlot2").getX());
    // withZeroOrigin drops the position and leaves a comparison of sizes alone. The slots line up
    // in x and differ in y.
    EXPECT_EQ (rect ("rackSlot1").withZeroOrigin(), rect ("rackSlot2").withZeroOrigin());
    EXPECT_GT (rect ("rackSlot2").getY(), rect ("rackSlot1").getY());
    // The slot may reach over the edge of its bay by up to 5 on each side, no further.
    for (int i = 1; i <= 2; ++i)
        EXPECT_TRUE (contains (rect ("rackBay" + std::to_string (i)), rect ("rackSlot" + std::to_string (i)).reduced (5)));
}

// Checks the needles' geometry: where the pivots stand, how long the needles are and whether their
// tips stay visible.
TEST (ArtContract, MeterNeedlesReachInsideTheirWindows)
{
    EXPECT_EQ (rect ("rackMeter").getWidth(), 116);
    // A pivot entry gives the turning point as x and y and the needle length as width.
    EXPECT_FLOAT_EQ (rect ("rackMeterPivot").getWidth(), 97.0f);
    // 23.3 has no exact float value, hence the tolerance.
    EXPECT_NEAR (rect ("stageRackMeterPivot").getWidth(), 23.3, 1e-4);

    // The needle swings from -29 degrees at rest to its +31 degree stop; its tip must be seen in the window.
    struct Meter { const char* window; const char* pivot; };
    for (const auto& m : { Meter { "rackMeter", "rackMeterPivot" }, Meter { "stageRackMeter", "stageRackMeterPivot" } })
    {
        const auto pivot = rect (m.pivot);
        // Both ends of the swing and two angles between. At 31 degrees a needle of 97 has its tip
        // 50 to the right of the pivot and 83 above it; at -29 it is 47 to the left, so the swing
        // fits a window 116 wide only if the pivot stands near its middle.
        for (const double deg : { -29.0, 0.0, 28.0, 31.0 })
        {
            const auto tip = onCircle (pivot.getPosition(), pivot.getWidth(), deg);
            // For a point, contains excludes the right and bottom edges, so a tip exactly on them
            // fails.
            EXPECT_TRUE (rect (m.window).contains (tip)) << m.window << " at " << deg;
        }
    }

    // The tuner's scale and needle need free face about the pivot inside the panel.
    const auto panel = rect ("tunerPanel");
    const auto pivot = rect ("tunerPivot").getPosition();
    // Tests a radius of 161 about the pivot, out to 66 degrees on either side.
    for (const double deg : { -66.0, -58.0, 0.0, 58.0, 66.0 })
        EXPECT_TRUE (panel.contains (onCircle (pivot, 161.0, deg))) << deg;
}

// Checks the offsets that move the three pedals for each order, then the parts that lie on each
// pedal.
TEST (ArtContract, PedalPlacesFollowTheOrderTable)
{
    // The x positions in order 0. The offsets in the table are differences of these three, so the
    // test keeps working when the whole board is moved.
    const float xF = rect ("pedalsFuzz").getX(), xC = rect ("pedalsChorusPlate").getX(), xP = rect ("pedalsComp").getX();
    const float width = rect ("pedalsFuzz").getWidth();
    // Equal widths let a pedal stand in another's place by a shift in x alone.
    EXPECT_EQ (rect ("pedalsChorusPlate").getWidth(), width);
    EXPECT_EQ (rect ("pedalsComp").getWidth(), width);
    EXPECT_EQ (rect ("pedalsChorus"), rect ("pedalsChorusPlate"));

    // fuzzDx, chorusDx, compDx for each order: the first pedal of the chain stands at the right.
    const float table[6][3] = { { 0, 0, 0 }, { 0, xP - xC, xC - xP }, { xC - xF, xF - xC, 0 },
                                { xC - xF, xP - xC, xF - xP }, { xP - xF, xF - xC, xC - xP }, { xP - xF, 0, xF - xP } };

    for (int n = 0; n < 6; ++n)
    {
        SCOPED_TRACE (n);
        // Here x is the offset of the fuzz, y that of the chorus and width that of the compressor.
        // Row 1 leaves the fuzz and swaps the other two: the chorus moves by xP - xC and the
        // compressor by xC - xP.
        const auto row = rect ("pedalsOrder" + std::to_string (n));
        EXPECT_FLOAT_EQ (row.getX(), table[n][0]);
        EXPECT_FLOAT_EQ (row.getY(), table[n][1]);
        EXPECT_FLOAT_EQ (row.getWidth(), table[n][2]);

        // Moves each pedal by its own offset to get the board as it looks in this order.
        const juce::Rectangle<float> placed[] = { rect ("pedalsFuzz").translated (row.getX(), 0),
                                                  rect ("pedalsChorusPlate").translated (row.getY(), 0),
                                                  rect ("pedalsComp").translated (row.getWidth(), 0) };
        // b starts after a, so the three pairs are tested once each. Pedals that merely touch do
        // not intersect.
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                EXPECT_FALSE (placed[a].intersects (placed[b])) << a << " meets " << b;
    }
    // Also compares the height, which the table leaves out.
    EXPECT_EQ (rect ("pedalsOrder0"), juce::Rectangle<float>());

    // Three measures and not a place. The mask test below works out its probe points from y and
    // width, and with zeros it would probe the pivot itself.
    const auto stalk = rect ("pedalsChorusStalk");
    EXPECT_GT (stalk.getX(), 0);
    EXPECT_GT (stalk.getY(), 0);
    EXPECT_GT (stalk.getWidth(), 0);
    const auto brush = rect ("pedalsChorusBrush");
    EXPECT_LE (brush.getWidth(), 1024);
    EXPECT_LE (brush.getHeight(), 512);

    // Pieces of each pedal lie on it.
    for (const auto* p : { "pedalsFuzz", "pedalsComp" })
        for (const auto* s : { "Lit", "Down" })
            EXPECT_TRUE (contains (rect (p), rect (std::string (p) + s))) << p << s;
    for (const auto* k : { "pedalsFuzzFuzz", "pedalsFuzzVolume" })
        EXPECT_TRUE (contains (rect ("pedalsFuzz"), rect (k))) << k;
    for (const auto* k : { "pedalsCompSustain", "pedalsCompRelease" })
        EXPECT_TRUE (contains (rect ("pedalsComp"), rect (k))) << k;
    for (const auto* k : { "pedalsChorusLit", "pedalsChorusDown", "pedalsChorusLever", "pedalsChorusBrush" })
        EXPECT_TRUE (contains (rect ("pedalsChorusPlate"), rect (k))) << k;
    // The transparency test finds lever pixels by their distance from this pivot, so the pivot
    // must lie in the lever's rectangle.
    EXPECT_TRUE (rect ("pedalsChorusLever").contains (rect ("pedalsChorusLeverPivot").getPosition()));
}

// Covers the amp page: controls in the upper view, the slide down to each cabinet, the cones, the
// response strip and the microphone's travel.
TEST (ArtContract, AmpPageGeometry)
{
    const float tabBottom = rect ("tabStage").getBottom();
    for (const auto* c : { "knobClean", "knobGain", "knobDriveLevel", "knobBass", "knobMid", "knobTreble", "knobPresence", "knobMaster", "ampToggle", "ampPower" })
    {
        const auto r = rect (c);
        // Keeps two units free under the tabs, and the next line keeps the control within the
        // first 768 of the page, so it can be reached without sliding.
        EXPECT_GE (r.getY(), tabBottom + 2) << c;
        EXPECT_LE (r.getBottom(), 768) << c;
        EXPECT_TRUE (contains (rect ("ampHead"), r)) << c;
    }

    for (const auto& c : cabs)
    {
        // The slide distance is stored as y. The ground is 1728 high and the view 768, so a slide
        // beyond 1728 - 768 = 960 would show space below the ground.
        const float y = rect ("ampSlide" + c).getY();
        EXPECT_GE (y, 0) << c;
        EXPECT_LE (y, 960) << c;
    }

    // Cones: one per speaker, numbered without a gap.
    const std::pair<const char*, int> cones[] = { { "1x12", 1 }, { "2x12", 2 }, { "4x12", 4 } };
    for (const auto& [cab, count] : cones)
    {
        int n = 0;
        // Counts up to the first missing number, so a gap appears as a count that is too small. A
        // surplus cone fails as well.
        while (hasRect (std::string ("ampCone") + cab + "_" + std::to_string (n + 1)))
            ++n;
        EXPECT_EQ (n, count) << cab;
    }

    const auto strip = rect ("irStrip");
    EXPECT_TRUE (contains (strip, rect ("irLoad")));
    EXPECT_TRUE (contains (strip, rect ("irName")));
    EXPECT_FALSE (rect ("irLoad").intersects (rect ("irName")));

    for (const auto& c : micCabs)
    {
        SCOPED_TRACE (c);
        // The distance from cap to edge sets how far the microphone moves; with equal x the
        // position control would move nothing.
        EXPECT_NE (rect ("ampMicEdge" + c).getX(), rect ("ampMicCap" + c).getX());
        EXPECT_NE (rect ("stageMicEdge" + c).getX(), rect ("stageMicCap" + c).getX());
        // The dynamic microphone stands at the cap, so the two names must give the same rectangle.
        EXPECT_EQ (rect ("stageMicDynamic" + c), rect ("stageMicCap" + c));

        // Across its whole travel and at full distance the microphone stays in the lower view and off the plates.
        const float slide = rect ("ampSlide" + c).getY();
        const auto cap = rect ("ampMicCap" + c), edge = rect ("ampMicEdge" + c);
        for (const auto& base : { cap, rect ("ampMicCondenser" + c), rect ("ampMicRibbon" + c) })
            for (const double p : { 0.0, 0.5, 1.0 })
            {
                // The edge is the middle of the travel and not its end. With the cap at 100 and
                // the edge at 130, p = 0.5 gives 130 and p = 1 gives 160.
                const float x = base.getX() + (float) ((edge.getX() - cap.getX()) * 2 * p);
                // At full distance the drawing is 120 taller: a height of 240 gives a factor of
                // 1.5 and so 360.
                const float factor = 120.0f / base.getHeight() + 1.0f;
                // Grows about the middle of the bottom edge: half of the added width goes to the
                // left and the bottom stays in place. Subtracting the slide turns page coordinates
                // into those of the lowered view.
                const juce::Rectangle<float> grown (x - base.getWidth() * 0.5f * (factor - 1), base.getBottom() - base.getHeight() * factor - slide,
                                                    base.getWidth() * factor, base.getHeight() * factor);
                EXPECT_TRUE (contains ({ 0, 0, 1152, 768 }, grown)) << p;
                // The plates are compared without the slide, as their rectangles are taken to be
                // in view coordinates already.
                for (const auto* plate : { "ampInputPlate", "ampOutputPlate", "ampCabPlate" })
                    EXPECT_FALSE (grown.intersects (rect (plate))) << plate << " at " << p;
            }
    }
}

// Follows each cable as a chain of points and checks that the microphone's foot lies on it.
TEST (ArtContract, StageMicrophoneCablesAreWalkable)
{
    for (const auto& c : micCabs)
    {
        SCOPED_TRACE (c);
        std::vector<juce::Point<float>> line;
        // The points are numbered from 0 and read up to the first missing number, so a gap cuts
        // the cable short.
        for (int i = 0; hasRect ("stageMicCable" + c + "Line" + std::to_string (i)); ++i)
        {
            const auto r = rect ("stageMicCable" + c + "Line" + std::to_string (i));
            EXPECT_FALSE (r.isEmpty()) << i;
            line.push_back (r.getPosition());
        }
        // The code below needs at least one segment, with a point on either side.
        ASSERT_GE (line.size(), 2u);
        // x must strictly increase. That makes the search by x unambiguous and keeps the division
        // below away from zero.
        for (size_t i = 1; i < line.size(); ++i)
            EXPECT_GT (line[i].x, line[i - 1].x);

        // The foot sits on the cable, so the lead does not jump at position 0.
        for (const auto& t : micTypes)
        {
            const auto foot = rect ("stageMic" + t + c + "Foot");
            EXPECT_FALSE (foot.isEmpty());
            // A foot left of the first point would lie on no segment.
            ASSERT_GE (foot.getX(), line.front().x);
            size_t k = 1;
            // Finds the first segment whose right end reaches the foot. It stops at the last
            // segment, so a foot beyond the cable's end is measured against that segment's
            // extension.
            while (k + 1 < line.size() && line[k].x < foot.getX())
                ++k;
            // Linear interpolation: between (0, 10) and (20, 30), a foot at x = 5 gives 0.25 and
            // must have y = 15.
            const float t0 = (foot.getX() - line[k - 1].x) / (line[k].x - line[k - 1].x);
            EXPECT_NEAR (foot.getY(), line[k - 1].y + (line[k].y - line[k - 1].y) * t0, 0.01f) << t;
        }
    }
}

// Reads single pixels at scale 1, where one pixel stands for one design unit, so page coordinates
// become image coordinates by subtracting the rectangle's corner.
TEST (ArtContract, PixelsThatAreHitTestedOrMaskedHaveRealTransparency)
{
    // With clear set it counts fully transparent pixels and ignores the threshold; otherwise it
    // counts those strictly above the threshold.
    auto countAlpha = [] (const juce::Image& im, float above, bool clear)
    {
        int n = 0;
        for (int y = 0; y < im.getHeight(); ++y)
            for (int x = 0; x < im.getWidth(); ++x)
                n += clear ? (alphaAt (im, x, y) == 0.0f) : (alphaAt (im, x, y) > above);
        return n;
    };

    for (const auto* mic : { "ampMicDynamic", "ampMicCondenser", "ampMicRibbon" })
    {
        const auto im = image (mic, 1);
        // More than a quarter of the picture must exceed an alpha of 64, and the next line asks
        // for some fully clear pixels, so neither an empty nor a filled rectangle passes.
        EXPECT_GT (countAlpha (im, 64.0f / 255.0f, false), im.getWidth() * im.getHeight() / 4) << mic;
        EXPECT_GT (countAlpha (im, 0, true), 0) << mic;
    }

    const auto lever = image ("pedalsChorusLever", 1);
    EXPECT_GT (countAlpha (lever, 40.0f / 255.0f, false), 200);
    // More than a third must be clear, so the hit area follows the drawn lever and not its whole
    // rectangle.
    EXPECT_GT (countAlpha (lever, 0, true), lever.getWidth() * lever.getHeight() / 3);
    // The stalk is solid along the lever's line, where the editor probes.
    const auto leverRect = rect ("pedalsChorusLever"), pivot = rect ("pedalsChorusLeverPivot");
    // Nine probes straight above the pivot, from 100 down to 20 units away.
    for (float y = pivot.getY() - 100; y < pivot.getY() - 10; y += 10)
        EXPECT_GT (alphaAt (lever, (int) (pivot.getX() - leverRect.getX()), (int) (y - leverRect.getY())), 40.0f / 255.0f);

    // The mask: alpha where the bristles are, and their freedom in red. The editor divides the stored
    // (premultiplied) red by alpha; getPixelAt already gives the straight value, so freedom = red / 255.
    const auto mask = image ("pedalsChorusBrushMask", 1), brush = image ("pedalsChorusBrush", 1);
    // Counts the two extremes of freedom, 0 and 255. The mask must contain both, so one that is
    // uniform throughout fails.
    int fixed = 0, free = 0;
    for (int y = 0; y < mask.getHeight(); ++y)
        for (int x = 0; x < mask.getWidth(); ++x)
        {
            const auto m = mask.getPixelAt (x, y);
            // A clear pixel has no bristles, so its red means nothing.
            if (m.getAlpha() == 0)
                continue;
            fixed += m.getRed() == 0 ? 1 : 0;
            free += m.getRed() == 255 ? 1 : 0;
            // Mask and brush are read at the same coordinates, which works because both are
            // checked against one rectangle. Wherever the mask has any alpha the brush must be
            // fully opaque.
            EXPECT_EQ (brush.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;
        }
    EXPECT_GT (fixed, 0);
    EXPECT_GT (free, 0);

    // Beside the stalk at the lip the bristles are free enough for the rim highlight.
    const auto brushRect = rect ("pedalsChorusBrush");
    const auto stalk = rect ("pedalsChorusStalk");
    // The lip's height above the pivot, subtracted below because y grows downwards. With y = 60
    // and width = 10 it is 57, and the probes lie 18 to the left and right.
    const float lip = stalk.getY() - 0.3f * stalk.getWidth();
    for (const float side : { -1.0f, 1.0f })
    {
        const auto p = pivot.getPosition() + juce::Point<float> (side * 1.8f * stalk.getWidth(), -lip);
        const auto m = mask.getPixelAt ((int) (p.x - brushRect.getX()), (int) (p.y - brushRect.getY()));
        // Checked first, because red says something about freedom only where there are bristles.
        ASSERT_GT (m.getAlpha(), 0);
        EXPECT_GT ((float) m.getRed() / 255.0f, 0.5f);
    }

    // Knobs turn about their centre: their corners are clear.
    for (const auto* knob : { "ampKnob", "ampKnobBand", "pedalsKnobFuzz", "pedalsKnobFuzzVolume", "pedalsKnobSustain", "pedalsKnobRelease",
                              "rackKnobDelayMix", "rackKnobDelayRepeats", "rackKnobDelayTime", "rackKnobInput", "rackKnobOutput",
                              "rackKnobReverbDecay", "rackKnobReverbMix" })
    {
        const auto im = image (knob, 1);
        EXPECT_EQ (im.getWidth(), im.getHeight()) << knob;
        // Samples the top left corner here and the bottom right one below. With the opaque centre
        // this rules out both a filled square and an empty picture.
        EXPECT_EQ (alphaAt (im, 0, 0), 0.0f) << knob;
        EXPECT_EQ (alphaAt (im, im.getWidth() - 1, im.getHeight() - 1), 0.0f) << knob;
        EXPECT_GT (alphaAt (im, im.getWidth() / 2, im.getHeight() / 2), 0.9f) << knob;
    }
}

// Looks for ink cell by cell at all three scales, so a strip whose letters are shifted or missing
// is caught even when its size is right.
TEST (ArtContract, GlyphCellsCarryInkExceptPercentAndSpace)
{
    const juce::String order ("0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (const auto* strip : { "presetsGlyphsLarge", "presetsGlyphsSmall" })
        for (int s = 1; s <= 3; ++s)
        {
            const auto im = image (strip, s);
            // Exact, because the strip widths are multiples of 41: 451 / 41 = 11 pixels at scale 1
            // of the large strip.
            const int cell = im.getWidth() / 41;
            for (int i = 0; i < 41; ++i)
            {
                bool ink = false;
                // Both loops stop at the first pixel with an alpha above 40; a fainter fringe does
                // not count as ink.
                for (int y = 0; y < im.getHeight() && ! ink; ++y)
                    for (int x = i * cell; x < (i + 1) * cell && ! ink; ++x)
                        ink = im.getPixelAt (x, y).getAlpha() > 40;
                // Percent and space keep their cells, so that later letters hold their index, but
                // the cells must be empty.
                const bool blank = order[i] == '%' || order[i] == ' ';
                EXPECT_EQ (ink, ! blank) << strip << "@" << s << " '" << order.substring (i, i + 1) << "'";
            }
        }
}

// Checks that the area around the speaker keys and around the microphone keys is fully covered by
// opaque plate.
TEST (ArtContract, DisabledKeyAreasLieOnTheOpaqueCabPlate)
{
    const auto plateRect = rect ("ampCabPlate");
    const auto plate = image ("ampCabPlate", 1);

    for (const auto* row : { "ampSpeaker", "ampMic" })
    {
        SCOPED_TRACE (row);
        juce::Rectangle<float> a;
        // Joins the keys of the row into one rectangle, from number 0 up to the first missing one.
        for (int k = 0; hasRect (row + std::to_string (k) + "Down"); ++k)
            a = k == 0 ? rect (row + std::string ("0Down")) : a.getUnion (rect (row + std::to_string (k) + "Down"));
        // Widens the area by 6 on the left and right, 32 above and 56 - 32 = 24 below. Keys from y
        // = 100 to 130 give an area from 68 to 154.
        a = { a.getX() - 6, a.getY() - 32, a.getWidth() + 12, a.getHeight() + 56 };
        // Ends the test before pixels outside the plate are looked up.
        ASSERT_TRUE (contains (plateRect, a));

        // Walks the area in page coordinates and subtracts the plate's corner to reach its pixels.
        // The ASSERT ends the test at the first pixel that is not opaque, instead of reporting
        // thousands.
        for (int y = (int) a.getY(); y < (int) a.getBottom(); ++y)
            for (int x = (int) a.getX(); x < (int) a.getRight(); ++x)
                ASSERT_EQ (plate.getPixelAt (x - (int) plateRect.getX(), y - (int) plateRect.getY()).getAlpha(), 255) << x << ", " << y;
    }
}
