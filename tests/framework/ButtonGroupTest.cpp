/*
 * Checks a row of radio buttons tied to a choice parameter, and the button class that draws from
 * art strips. Values travel both ways: a change from the host must light the matching button at
 * once, and a click must reach the parameter as one complete gesture. Other tests cover the
 * slicing of the bounds, the texts given to accessibility clients and the parameter index stored
 * on the component. Clicks triggered by code arrive through the message queue, so those tests pump
 * messages before they look.
 */
#include "FrameworkFixtures.h"

#include "framework/ButtonGroup.h"
#include "framework/ControlParameterIndex.h"
#include "framework/LookAndFeel.h"
#include "framework/Palette.h"

namespace
{
// Returns the index of the lit button, or -1 if none is lit. A second lit button is reported as a
// failure without ending the test, and the later index is then returned.
int litButton (const qv::ButtonGroup& group)
{
    int lit = -1;

    for (int i = 0; i < group.getNumButtons(); ++i)
    {
        if (group.getButton (i)->getToggleState())
        {
            EXPECT_EQ (lit, -1) << "two buttons lit";
            lit = i;
        }
    }

    return lit;
}
}

TEST (ButtonGroup, LightsTheButtonOfTheRoundedValue)
{
    fixtures::TestProcessor processor;
    // Unlike a plain choice, this parameter can take values between and beyond the three buttons,
    // which makes the rounding visible.
    auto* loose = processor.state.getParameter ("loose");
    qv::ButtonGroup group (processor.state, "loose", "Loose");
    ASSERT_EQ (group.getNumButtons(), 3);

    // Half to even: 0.5 lights 0 and 2.5 lights 2; values outside 0..2 light none.
    const std::pair<float, int> cases[] = { { 0.0f, 0 }, { 0.5f, 0 }, { 1.5f, 2 }, { 2.5f, 2 }, { -0.5f, 0 },
                                            { 2.4999f, 2 }, { -1.0f, -1 }, { 3.0f, -1 }, { 1.0f, 1 } };

    for (const auto& [value, lit] : cases)
    {
        // The result is read with no message pump in between, so the group has to follow the
        // parameter within this call.
        loose->setValueNotifyingHost (loose->convertTo0to1 (value));
        EXPECT_EQ (litButton (group), lit) << "value " << value;
    }
}

TEST (ButtonGroup, AClickSetsTheChoiceAsOneGesture)
{
    fixtures::TestProcessor processor;
    auto* mode = processor.state.getParameter ("mode");
    qv::ButtonGroup group (processor.state, "mode", "Mode");
    group.setSize (90, 20);
    EXPECT_EQ (litButton (group), 0) << "the current value shows at once";

    // Created after the group, so that gestures are counted from the first click on.
    fixtures::GestureCounter gestures (*mode);
    group.getButton (2)->triggerClick();
    // triggerClick only posts a message; without the pump the click would not have happened yet.
    fixtures::pumpMessages();
    // getValue is normalised to 0..1, so it is converted back before it is compared with a choice
    // index.
    EXPECT_EQ (juce::roundToInt (mode->convertFrom0to1 (mode->getValue())), 2);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (litButton (group), 2);

    // Clicking the lit button asks for the same index again, which JUCE does not pass on.
    group.getButton (2)->triggerClick();
    fixtures::pumpMessages();
    EXPECT_EQ (litButton (group), 2);
    EXPECT_EQ (juce::roundToInt (mode->convertFrom0to1 (mode->getValue())), 2);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    mode->setValueNotifyingHost (mode->convertTo0to1 (1.0f));
    EXPECT_EQ (litButton (group), 1) << "the host's change comes back to the buttons";
}

TEST (ButtonGroup, SlicesItsBoundsIntoARowOrAColumn)
{
    fixtures::TestProcessor processor;

    struct Case { int width, height; bool vertical; std::vector<juce::Rectangle<int>> expected; };
    // Each edge lies at size * i / 3 in whole numbers, so the slices meet without gaps and the
    // rest goes to later buttons. Width 100 puts the edges at 0, 33, 66 and 100, giving widths 33,
    // 33 and 34; width 2 puts them at 0, 0, 1 and 2, so the first button is empty. Bounds taller
    // than wide become a column even when vertical is off.
    const Case cases[] = {
        { 100, 30, false, { { 0, 0, 33, 30 }, { 33, 0, 33, 30 }, { 66, 0, 34, 30 } } },
        { 10,  4,  false, { { 0, 0, 3, 4 },   { 3, 0, 3, 4 },    { 6, 0, 4, 4 } } },
        { 2,   1,  false, { { 0, 0, 0, 1 },   { 0, 0, 1, 1 },    { 1, 0, 1, 1 } } },
        { 30,  60, false, { { 0, 0, 30, 20 }, { 0, 20, 30, 20 }, { 0, 40, 30, 20 } } },
        { 100, 30, true,  { { 0, 0, 100, 10 }, { 0, 10, 100, 10 }, { 0, 20, 100, 10 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height << (c.vertical ? " vertical" : ""));
        qv::ButtonGroup group (processor.state, "mode", "Mode");
        group.setVertical (c.vertical);
        group.setSize (c.width, c.height);

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (group.getButton (i)->getBounds(), c.expected[(size_t) i]) << "button " << i;
    }

    // An unknown parameter ID gives a group without buttons and without a parameter index.
    // Resizing and turning it must cope with having nothing to lay out.
    qv::ButtonGroup empty (processor.state, "nonexistent", "Ghost");
    empty.setSize (100, 30);
    empty.setVertical (true);
    EXPECT_EQ (empty.getNumChildComponents(), 0);
    EXPECT_FALSE (empty.getProperties().contains (qv::controlParameterIndexId()));
}

TEST (ButtonGroup, DescribesItselfAndItsButtons)
{
    fixtures::TestProcessor processor;
    qv::ButtonGroup group (processor.state, "mode", "Mode");
    group.setHelpText ("Picks the range.");

    EXPECT_EQ (group.getTitle(), "Mode");
    EXPECT_EQ (group.getDescription(), "Mode");
    EXPECT_EQ (group.getHelpText(), "Picks the range.");
    // The group is a focus container for accessibility clients, which then present the buttons as
    // belonging together. It is not a keyboard focus container, so the Tab key is not confined to
    // it.
    EXPECT_TRUE (group.isFocusContainer());
    EXPECT_FALSE (group.isKeyboardFocusContainer());

    const char* names[] = { "Low", "Mid", "High" };

    for (int i = 0; i < 3; ++i)
    {
        auto* button = group.getButton (i);
        EXPECT_EQ (button->getButtonText(), names[i]);
        EXPECT_EQ (button->getTitle(), names[i]);
        EXPECT_EQ (button->getDescription(), juce::String ("Mode: ") + names[i]);
        EXPECT_EQ (button->getHelpText(), "Picks the range.");
        EXPECT_EQ (button->getTooltip(), "Picks the range.") << "what JUCE's button handler reports as help";
        EXPECT_TRUE (button->getClickingTogglesState());
    }

    // Pairs of left and right connection: the outer ends of the row stay free and the sides
    // between neighbours are joined.
    const std::pair<bool, bool> edges[] = { { false, true }, { true, true }, { true, false } };

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (group.getButton (i)->isConnectedOnLeft(), edges[i].first) << i;
        EXPECT_EQ (group.getButton (i)->isConnectedOnRight(), edges[i].second) << i;
    }

    // The focus traverser sorts by position when no explicit order is set, so the buttons need
    // real bounds before their order means anything.
    group.setSize (90, 20);
    const auto order = juce::FocusTraverser().getAllComponents (&group);
    ASSERT_EQ (order.size(), 3u);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (order[(size_t) i], group.getButton (i)) << "focus runs through the choices in order";
}

TEST (ButtonGroup, GroupsGetTheirOwnRadioIdsAndParameterIndex)
{
    fixtures::TestProcessor processor;
    qv::ButtonGroup first (processor.state, "mode", "Mode");
    qv::ButtonGroup second (processor.state, "loose", "Loose");

    const int id = first.getButton (0)->getRadioGroupId();
    // Ids go up by one with each group, and groups from other tests may have used some already.
    // That is why only a lower bound and the step between two groups are checked.
    EXPECT_GE (id, 39680);
    EXPECT_EQ (first.getButton (2)->getRadioGroupId(), id);
    EXPECT_EQ (second.getButton (0)->getRadioGroupId(), id + 1);

    EXPECT_EQ ((int) first.getProperties()[qv::controlParameterIndexId()], processor.state.getParameter ("mode")->getParameterIndex());
    EXPECT_EQ ((int) second.getProperties()[qv::controlParameterIndexId()], processor.state.getParameter ("loose")->getParameterIndex());

    juce::Component untagged, tagged;
    juce::AudioParameterFloat unattached (juce::ParameterID { "unattached", 1 }, "Unattached", 0.0f, 1.0f, 0.0f);
    // Guards the setup: a parameter outside a processor has index -1. Neither it nor a null
    // parameter may leave a property behind, so a later search sees no tag at all instead of a
    // wrong index.
    ASSERT_EQ (unattached.getParameterIndex(), -1);
    qv::setControlParameterIndex (untagged, nullptr);
    qv::setControlParameterIndex (untagged, &unattached);
    EXPECT_FALSE (untagged.getProperties().contains (qv::controlParameterIndexId()));
    qv::setControlParameterIndex (tagged, processor.state.getParameter ("loose"));
    EXPECT_EQ ((int) tagged.getProperties()[qv::controlParameterIndexId()], 2);
}

TEST (ArtButton, DrawsFromTheButtonStripOrAsATextButton)
{
    fixtures::ArtTable table;
    table.add ("button1x_png", fixtures::makeStripPng ({ juce::Colours::red, juce::Colours::lime, juce::Colours::blue }, 6, 6))
         .add ("words1x_png", fixtures::makeStripPng ({ juce::Colours::yellow, juce::Colours::cyan }, 6, 6))
         .add ("common_json", fixtures::makeJson (R"({ "frames": { "button": 3 } })"));
    // This store gives three frames for the button strip through its description, while the words
    // strip has two cells and gets its count from setWords.
    qv::ArtStore store (table.source());
    const qv::Skin skin (&store);

    // A strip that cannot be decoded is missing art, even with words to draw over it.
    fixtures::ArtTable brokenTable;
    const char notAPng[] = "\x89PNG but not really";
    brokenTable.add ("button1x_png", juce::MemoryBlock (notAPng, sizeof (notAPng)))
               .add ("words1x_png", fixtures::makeStripPng ({ juce::Colours::yellow, juce::Colours::cyan }, 6, 6));
    qv::ArtStore brokenStore (brokenTable.source());
    const qv::Skin brokenSkin (&brokenStore);
    qv::LookAndFeel lf;

    struct Case { const qv::Skin* skin; bool toggled; int words; juce::Colour corner; const char* what; };
    // A value of -1 for words means that setWords is not called. The toggle state picks cell 0 or
    // 1 of the button strip, and words 1 picks the second of two cells, cyan, drawn on top. The
    // last row expects the plain panel colour: words without a usable button strip must not be
    // drawn by themselves.
    const Case cases[] = {
        { &skin,   false, -1, juce::Colours::red,  "off" },
        { &skin,   true,  -1, juce::Colours::lime, "on" },
        { &skin,   false, 1,  juce::Colours::cyan, "words over the frame" },
        { nullptr, false, -1, qv::Palette::panel,  "no skin" },
        { nullptr, true,  -1, qv::Palette::accent, "no skin, on" },
        { &brokenSkin, false, 1, qv::Palette::panel, "undecodable strip" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        qv::ArtButton button ("Go");
        button.setLookAndFeel (&lf);
        button.skin = c.skin;
        button.setSize (40, 20);
        button.setToggleState (c.toggled, juce::dontSendNotification);

        if (c.words >= 0)
            button.setWords (c.words, 2);

        const auto image = button.createComponentSnapshot (button.getLocalBounds(), false);
        // The sample lies near the left edge, clear of the centred text that a plain text button
        // draws.
        EXPECT_TRUE (fixtures::near (fixtures::pixel (image, 3, 10), c.corner, 4));
        EXPECT_EQ (button.getTitle(), "Go");
        button.setLookAndFeel (nullptr);
    }
}
