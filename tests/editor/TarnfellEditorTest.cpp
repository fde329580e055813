/*
 * Checks the editor's layout, painting and parameter links, mostly on the plain grid, where each
 * control has a position that can be worked out by hand. EditorFixture builds a processor and an
 * editor for each test and collects knobs, button groups and captions as lists. Those lists are
 * compared by index with the three case tables, so table order is part of the contract. One test
 * uses the full art instead, to check its images and the opening size.
 */
#include "framework/Palette.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using Rect = juce::Rectangle<int>;

using editortest::childrenOfType;

// The plain grid: the product's art without one of its page images.
struct EditorFixture : testing::Test
{
    // Declared before the editor so that it outlives it: members are destroyed in reverse order,
    // and the editor is built on this processor.
    TarnfellProcessor processor;
    std::unique_ptr<TarnfellEditor> editor { editortest::plainEditor (processor) };

    // The lists are fetched anew on each call, and the tests rely on their order, both for the
    // tables and for fixed positions such as knobs()[10].
    std::vector<qv::Knob*> knobs()           { return childrenOfType<qv::Knob> (*editor); }
    std::vector<qv::ButtonGroup*> groups()   { return childrenOfType<qv::ButtonGroup> (*editor); }
    std::vector<juce::Label*> captions()     { return childrenOfType<juce::Label> (*editor); }
};

// The knobs in the order the editor adds them, with the bounds the plain grid gives them in a 1152 x 768 window
// (content {12, 42, 1128, 714}: a top band 257 high in columns 188, 188, 188, 122, 188, 254; an amp row 251 high
// in ten slots of 112; a cabinet row 206 high).
struct KnobCase { const char* parameterId; const char* title; Rect bounds; };
// Amp knobs sit 2 inside their slots: slot 3 starts at 12 + 3 * 112 = 348, so Gain is at 350 and
// 108 wide. Slot 2 is skipped here because the Drive switch fills it. An effect column loses 6 to
// its outline and 4 more inside: Comp's 188 become 168, shared by two knobs of 84. New knobs must
// be entered at the place where the editor adds them, as later rows are matched by index.
const KnobCase knobCases[] = {
    { "input", "Input",               { 14, 301, 108, 247 } },
    { "cleanVolume", "Clean Volume",  { 126, 301, 108, 247 } },
    { "gain", "Gain",                 { 350, 301, 108, 247 } },
    { "driveVolume", "Drive Volume",  { 462, 301, 108, 247 } },
    { "bass", "Bass",                 { 574, 301, 108, 247 } },
    { "mid", "Mid",                   { 686, 301, 108, 247 } },
    { "treble", "Treble",             { 798, 301, 108, 247 } },
    { "presence", "Presence",         { 910, 301, 108, 247 } },
    { "master", "Master",             { 1022, 301, 108, 247 } },
    { "output", "Output",             { 1030, 556, 108, 194 } },
    { "compSustain", "Sustain",       { 22, 100, 84, 189 } },
    { "compRelease", "Release",       { 106, 100, 84, 189 } },
    { "chorusSpeed", "Speed",         { 210, 100, 168, 189 } },
    { "fuzz", "Fuzz",                 { 398, 100, 84, 189 } },
    { "fuzzVolume", "Volume",         { 482, 100, 84, 189 } },
    { "reverbDecay", "Decay",         { 708, 100, 84, 189 } },
    { "reverbMix", "Mix",             { 792, 100, 84, 189 } },
    { "delayTime", "Time",            { 896, 100, 78, 189 } },
    { "delayRepeats", "Repeats",      { 974, 100, 78, 189 } },
    { "delayMix", "Mix",              { 1052, 100, 78, 189 } },
    { "rackInput", "Rack input",      { 580, 42, 114, 78 } },     // above and below the loop order
    { "rackOutput", "Rack output",    { 580, 220, 114, 79 } },
};

struct GroupCase { const char* parameterId; const char* title; Rect bounds; };
// On/off rows are inset by 8 from their effect's inner area, so 168 leaves 152 and Delay's 234
// leaves 218. In the loop order column, 257 less a caption of 22 is shared in three: 78, 78 and,
// with the remainder, 79. Cab sits 17 higher than Speaker and Mic, whose column has no strip to
// share with.
const GroupCase groupCases[] = {
    { "drive", "Drive",           { 240, 406, 104, 58 } },
    { "cab", "Cab",               { 20, 630, 451, 34 } },
    { "speaker", "Speaker",       { 487, 647, 258, 34 } },
    { "micType", "Mic",           { 761, 647, 259, 34 } },
    { "compOn", "Comp",           { 30, 72, 152, 26 } },
    { "chorusOn", "Chorus",       { 218, 72, 152, 26 } },
    { "fuzzOn", "Fuzz",           { 406, 72, 152, 26 } },
    { "reverbOn", "Reverb",       { 716, 72, 152, 26 } },
    { "delayOn", "Delay",         { 904, 72, 218, 26 } },
    { "loopOrder", "Loop order",  { 580, 142, 114, 78 } },
};

struct CaptionCase { const char* text; Rect bounds; };
// Each caption ends where its effect's switch row begins: 52 + 20 = 72 for the effects, 384 + 22 =
// 406 for Drive.
const CaptionCase captionCases[] = {
    { "Drive", { 240, 384, 104, 22 } },   { "Cab", { 20, 554, 451, 22 } },
    { "Speaker", { 487, 554, 258, 22 } }, { "Mic", { 761, 554, 259, 22 } },
    { "Comp", { 22, 52, 168, 20 } },      { "Chorus", { 210, 52, 168, 20 } },
    { "Fuzz", { 398, 52, 168, 20 } },     { "Reverb", { 708, 52, 168, 20 } },
    { "Delay", { 896, 52, 234, 20 } },    { "Loop order", { 580, 120, 114, 22 } },
};
} // namespace

TEST (Editor, FindsTheProductsArtAndOpensAtTheDesignsProportions)
{
    TarnfellProcessor processor;
    const auto editor = editortest::artEditor (processor);
    ASSERT_NE (editor, nullptr);
    const auto& skin = editor->getSkin();

    for (const char* name : { "stagePlate", "pedalsBoard", "ampGround", "ampHead", "rackPlate",
                              "tabStage", "tabPedals", "tabAmp", "tabRack", "presetsTab", "logo" })
        EXPECT_NE (skin.findImage (name), nullptr) << name;

    EXPECT_TRUE (skin.description.hasRect ("stagePlate")) << "the art's own description is loaded";
    EXPECT_TRUE (editor->getLogoBadge().isVisible()) << "the maker's logo comes from the art";

    // Within a pixel of 1152 : 768, and inside the display when there is one.
    const int w = editor->getWidth(), h = editor->getHeight();
    // Cross-multiplied to stay in whole numbers. One pixel of height changes the difference by
    // 1152, so 1000 x 667 passes with 384 and 1000 x 665 fails with 1920.
    EXPECT_LE (std::abs (w * 768 - h * 1152), 1152) << w << " x " << h;
    EXPECT_GE (w, 691);

    // A machine without a display gives a null pointer here, and the size check is then left out.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        EXPECT_TRUE (display->userArea.getWidth() >= w && display->userArea.getHeight() >= h)
            << w << " x " << h << " on " << display->userArea.toString();
    }

    ASSERT_NE (editor->getConstrainer(), nullptr);
    // The least size is 0.6 of the design, rounded: 691.2 to 691 and 460.8 to 461.
    EXPECT_EQ (editor->getConstrainer()->getMinimumWidth(), 691);
    EXPECT_EQ (editor->getConstrainer()->getMinimumHeight(), 461);
}

TEST_F (EditorFixture, PlacesEveryControlInThePlainGrid)
{
    editor->setSize (1152, 768);
    ASSERT_EQ (editor->getContentArea(), Rect (12, 42, 1128, 714));

    const auto k = knobs();
    // A fatal check, because the loop indexes both lists by the same i and would run past the
    // table if the editor had more knobs.
    ASSERT_EQ (k.size(), std::size (knobCases));
    for (size_t i = 0; i < k.size(); ++i)
    {
        SCOPED_TRACE (knobCases[i].parameterId);
        EXPECT_EQ (k[i]->getSlider().getTitle(), knobCases[i].title);
        EXPECT_TRUE (k[i]->isVisible());
        EXPECT_EQ (k[i]->getBounds(), knobCases[i].bounds);
    }

    const auto g = groups();
    ASSERT_EQ (g.size(), std::size (groupCases));
    for (size_t i = 0; i < g.size(); ++i)
    {
        SCOPED_TRACE (groupCases[i].parameterId);
        EXPECT_EQ (g[i]->getTitle(), groupCases[i].title);
        EXPECT_TRUE (g[i]->isVisible());
        EXPECT_EQ (g[i]->getBounds(), groupCases[i].bounds);
    }

    const auto c = captions();
    ASSERT_EQ (c.size(), std::size (captionCases));
    for (size_t i = 0; i < c.size(); ++i)
    {
        SCOPED_TRACE (captionCases[i].text);
        EXPECT_EQ (c[i]->getText(), captionCases[i].text);
        EXPECT_TRUE (c[i]->isVisible());
        EXPECT_EQ (c[i]->getBounds(), captionCases[i].bounds);
        bool clicksOnCaption = true, clicksOnChildren = true;
        // Both flags start as true, so the check passes only if the label itself reports false for
        // each.
        c[i]->getInterceptsMouseClicks (clicksOnCaption, clicksOnChildren);
        EXPECT_FALSE (clicksOnCaption || clicksOnChildren) << "a caption never takes a click from its control";
    }

    // The switch rows beside the knobs stand upright; the others lie along their group.
    EXPECT_GT (g[0]->getButton (1)->getY(), g[0]->getButton (0)->getY()) << "drive";
    // Positions 0, 9 and 1 are Drive, Loop order and Cab in groupCases; a group inserted earlier
    // shifts them.
    EXPECT_GT (g[9]->getButton (1)->getY(), g[9]->getButton (0)->getY()) << "loop order";
    EXPECT_GT (g[1]->getButton (1)->getX(), g[1]->getButton (0)->getX()) << "cab";
}

TEST_F (EditorFixture, ScalesTheGridWithTheWindow)
{
    // 1.5 times the design: content {18, 63, 1692, 1071}, band 386 in columns of 282; the first knob of Comp
    // sits at the outline {24, 69, 270, 374} less 4, below its 20-high caption, 26-high row and a gap of 2.
    editor->setSize (1728, 1152);
    ASSERT_EQ (editor->getContentArea(), Rect (18, 63, 1692, 1071));
    // Only the columns and bands grow; insets, caption and switch row keep their pixel size. The
    // top is 69 + 4 + 20 + 26 + 2 = 121, and the width is (270 - 8) / 2 = 131, which is more than
    // 1.5 times the 84 of the design size.
    EXPECT_EQ (knobs()[10]->getBounds(), Rect (28, 121, 131, 318));
}

TEST_F (EditorFixture, EveryControlFollowsAndMovesItsParameter)
{
    const auto k = knobs();
    ASSERT_EQ (k.size(), std::size (knobCases));
    for (size_t i = 0; i < k.size(); ++i)
    {
        SCOPED_TRACE (knobCases[i].parameterId);
        auto* parameter = processor.apvts.getParameter (knobCases[i].parameterId);
        ASSERT_NE (parameter, nullptr);
        auto& slider = k[i]->getSlider();

        // Parameter to slider first. The expected value is read back from the parameter, not taken
        // as 0.25, since a parameter with steps may round it.
        parameter->setValueNotifyingHost (0.25f);
        EXPECT_NEAR (slider.getValue(), parameter->convertFrom0to1 (parameter->getValue()), 1.0e-4);

        // Then slider to parameter. The synchronous notification makes the change arrive before
        // the next line reads it.
        slider.setValue (parameter->convertFrom0to1 (0.75f), juce::sendNotificationSync);
        EXPECT_NEAR (parameter->getValue(), 0.75f, 1.0e-3);

        EXPECT_TRUE (slider.getHelpText().isNotEmpty());
    }

    const auto g = groups();
    ASSERT_EQ (g.size(), std::size (groupCases));
    for (size_t i = 0; i < g.size(); ++i)
    {
        SCOPED_TRACE (groupCases[i].parameterId);
        auto* parameter = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (groupCases[i].parameterId));
        ASSERT_NE (parameter, nullptr);
        ASSERT_EQ (g[i]->getNumButtons(), parameter->choices.size());

        const int last = parameter->choices.size() - 1;
        // Moving to the last choice first makes the click on button 0 below a real change; a group
        // already at 0 would pass without doing anything.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) last));
        EXPECT_TRUE (g[i]->getButton (last)->getToggleState());
        EXPECT_FALSE (g[i]->getButton (0)->getToggleState());

        // triggerClick only posts a message, so the message loop has to run for a moment before
        // the parameter can follow.
        g[i]->getButton (0)->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (parameter->getIndex(), 0);

        EXPECT_TRUE (g[i]->getHelpText().isNotEmpty());
    }

    // Position 11 is compRelease in knobCases.
    EXPECT_EQ (k[11]->getSlider().getDescription(), "How quickly the Compressor lets go after a note.");
}

TEST_F (EditorFixture, PaintsTheEffectGroupsOutlines)
{
    editor->setSize (1152, 768);
    // At scale 1 a pixel of the image is a pixel of the editor, so layout coordinates can be used
    // directly.
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), false, 1.0f);

    // The Comp outline's top edge runs along y 48 from x 18; the half-transparent outline is lighter than the
    // background, and the gap between the Comp and Chorus outlines stays background.
    const auto background = qv::Palette::background;
    const auto onEdge = image.getPixelAt (100, 48);
    EXPECT_GT (onEdge.getBrightness(), background.getBrightness() + 0.03f) << onEdge.toDisplayString (true);
    // Comp's column ends at x 200 and each outline keeps 6 clear of it, which leaves the gap from
    // 194 to 206; 197 lies inside it. Alpha is left out of the comparison.
    EXPECT_EQ (image.getPixelAt (197, 200).toDisplayString (false), background.toDisplayString (false));
}

TEST_F (EditorFixture, TheImpulseResponseStripKeepsItsLoadKeyInTheCabColumn)
{
    editor->setSize (1152, 768);
    auto& strip = *editor->irStrip;
    EXPECT_TRUE (strip.isVisible());
    // 20 and 451 repeat the Cab row's bounds in groupCases and have to change with them.
    EXPECT_EQ (strip.getX(), 20) << "under the cab row, as wide as it";
    EXPECT_EQ (strip.getWidth(), 451);
    const auto load = strip.loadKey.getBounds();
    // Checked on its own because an empty rectangle at the origin would also count as contained.
    // The key's bounds are relative to the strip, hence the comparison with its local bounds.
    EXPECT_FALSE (load.isEmpty());
    EXPECT_TRUE (strip.getLocalBounds().contains (load)) << load.toString() << " in " << strip.getLocalBounds().toString();
}
