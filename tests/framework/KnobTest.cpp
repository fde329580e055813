/*
 * Checks qv::Knob, a slider with a label and a hover readout, by building it on a test processor's
 * parameter and reading back its child components. Many cases hand it a skin made from images
 * drawn in code and look at what setArt changed: the label, the text box, the sweep angles and
 * whether the readout may show. Mouse events go straight to the knob or its slider, so no window
 * or real pointer is needed. The knob keeps the skin by pointer, so the art is declared before the
 * knob and outlives it.
 */
#include "FrameworkFixtures.h"

#include "framework/Knob.h"
#include "framework/LookAndFeel.h"
#include "framework/Palette.h"

using fixtures::near;
using fixtures::pixel;

namespace
{
// The object goes in unparsed, so a case can pass JSON with keys missing or numbers out of range.
juce::String sweepJson (const char* knobObject)
{
    return juce::String ("{ \"knob\": ") + knobObject + " }";
}

// A store with the knob art "ampKnob" (a red square), optionally a panel, and a description of the sweep.
struct KnobArt
{
    // The table is filled before the store is made from it, and the skin comes last because it
    // takes the store's address. The entry "ampKnob1x_png" is what setArt finds under the name
    // "ampKnob".
    explicit KnobArt (bool withPanel, const juce::String& common = sweepJson ("{ \"startDegrees\": -150, \"endDegrees\": 150 }"))
    {
        table.add ("ampKnob1x_png", fixtures::makeSolidPng (16, 16, juce::Colours::red))
             .add ("common_json", fixtures::makeJson (common));

        if (withPanel)
            table.add ("panel1x_png", fixtures::makeSolidPng (4, 4, juce::Colours::grey));

        store = std::make_unique<qv::ArtStore> (table.source());
        skin = qv::Skin (store.get());
    }

    // Members are destroyed in reverse order, so the skin goes before the store it points to, and
    // the store before the table.
    fixtures::ArtTable table;
    std::unique_ptr<qv::ArtStore> store;
    qv::Skin skin;
};

juce::MouseEvent at (juce::Component& c, float x, float y, juce::Point<float> down = {}, bool dragged = false)
{
    return fixtures::mouseEventFor (c, { x, y }, juce::ModifierKeys::leftButtonModifier, down, dragged);
}
}

TEST (Knob, ShowsItsArtStateInLabelTextBoxAndValueWindow)
{
    fixtures::TestProcessor processor;
    KnobArt plain (false), panelled (true);

    // A null art means setArt is not called, which leaves the readout's skin null as well and so
    // agrees with the skin in that row. A panel changes the label alone; the text box and readout
    // depend on the art being found.
    struct Case { const qv::Skin* skin; const char* art; bool label; bool textBox; bool windowOn; bool hasArt; const char* what; };
    const Case cases[] = {
        { nullptr,        nullptr,   true,  true,  false, false, "no art given" },
        { &plain.skin,    "absent",  true,  true,  false, false, "an art name the store lacks" },
        { &plain.skin,    "ampKnob", true,  false, true,  true,  "art without a panel" },
        { &panelled.skin, "ampKnob", false, false, true,  true,  "art with a panel" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        qv::Knob knob (processor.state, "level", "Level");
        knob.setBounds (0, 0, 60, 80);

        if (c.art != nullptr)
            knob.setArt (c.skin, c.art);

        auto& slider = knob.getSlider();
        EXPECT_EQ (knob.getLabel().isVisible(), c.label);
        EXPECT_EQ (slider.getTextBoxPosition(), c.textBox ? juce::Slider::TextBoxBelow : juce::Slider::NoTextBox);
        EXPECT_EQ (slider.getTextBoxWidth(), c.textBox ? 72 : 0);
        EXPECT_EQ (slider.getTextBoxHeight(), c.textBox ? 18 : 0);
        EXPECT_EQ (slider.isTextBoxEditable(), true);
        EXPECT_EQ (knob.isValueWindowOn(), c.windowOn);
        EXPECT_EQ (knob.hasArt(), c.hasArt);
        EXPECT_EQ (knob.getValueWindow().skin, c.skin) << "the skin is kept even when its art is missing";
        // Being enabled is not being shown: no mouse has entered yet, so the readout is hidden
        // even in the rows where windowOn is true.
        EXPECT_FALSE (knob.getValueWindow().isVisible());
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    }
}

TEST (Knob, TakesItsSweepFromTheDescription)
{
    fixtures::TestProcessor processor;

    // JUCE's own sweep, which a knob keeps when the description has no usable one.
    const float juceStart = 3.7699112f, juceEnd = 8.796459f;

    // Whole turns are added to both ends until the start is not negative: -150 + 360 = 210 degrees
    // is 3.6652 radians, and 150 + 360 = 510 is 8.9012. For -400 one turn still leaves -40, so
    // both ends get 720. A start of -360 lands on 0 and needs no second turn. An end below the
    // start is raised to it, which leaves nothing to sweep. Near 1e12 neighbouring floats are
    // 65536 apart, so adding 360 to one changes nothing.
    struct Case { const char* knobObject; float start, end; const char* what; };
    const Case cases[] = {
        { R"({ "startDegrees": -150, "endDegrees": 150 })",  3.6651917f, 8.9011793f, "one turn added" },
        { R"({ "startDegrees": -400, "endDegrees": -300 })", 5.5850539f, 7.3303833f, "two turns added" },
        { R"({ "startDegrees": -360, "endDegrees": 0 })",    0.0f,       6.2831855f, "ends exactly on 0" },
        { R"({ "startDegrees": 40, "endDegrees": 10 })",     juceStart,  juceEnd,    "end raised to start: unchanged" },
        { R"({ "startDegrees": -1e400, "endDegrees": 10 })", juceStart,  juceEnd,    "an infinite start" },
        { R"({ "startDegrees": -1e12, "endDegrees": 10 })",  juceStart,  juceEnd,    "a start too large for a turn to count" },
        { R"({ "startDegrees": -150 })",                     juceStart,  juceEnd,    "one key only" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KnobArt art (false, sweepJson (c.knobObject));
        qv::Knob knob (processor.state, "level", "Level");
        knob.setArt (&art.skin, "ampKnob");
        const auto sweep = knob.getSlider().getRotaryParameters();
        EXPECT_FLOAT_EQ (sweep.startAngleRadians, c.start);
        EXPECT_FLOAT_EQ (sweep.endAngleRadians, c.end);
        EXPECT_TRUE (sweep.stopAtEnd);
    }
}

TEST (Knob, LaysOutLabelSliderAndValueWindow)
{
    fixtures::TestProcessor processor;

    // The label takes the top 18 pixels, or the whole height if there is less, and the slider gets
    // the rest: 40 - 18 = 22. At a height of 10 nothing remains, and slider and readout come out
    // with height 0, not a negative one. The readout is centred across the slider with halves
    // going up: (40 - 25) / 2 = 7.5 becomes 8, and (87 - 54) / 2 = 16.5 becomes 17.
    struct Case { int width, height; bool label; juce::Rectangle<int> slider, window; };
    const Case cases[] = {
        { 40, 40, true,  { 0, 18, 40, 22 }, { 8, 31, 25, 5 } },
        { 87, 87, false, { 0, 0, 87, 87 },  { 17, 52, 54, 21 } },
        { 40, 10, true,  { 0, 10, 40, 0 },  { 8, 10, 25, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
        qv::Knob knob (processor.state, "level", "Level");
        knob.setLabelVisible (c.label);
        knob.setSize (c.width, c.height);
        EXPECT_EQ (knob.getSlider().getBounds(), c.slider);
        EXPECT_EQ (knob.getValueWindow().getBounds(), c.window);

        if (c.label)
        {
            EXPECT_EQ (knob.getLabel().getBounds(), juce::Rectangle<int> (0, 0, c.width, juce::jmin (18, c.height)));
        }
    }
}

TEST (Knob, ValueWindowWishAppliesWhenTheKnobHasArt)
{
    fixtures::TestProcessor processor;
    KnobArt art (false);

    // The readout needs both the wish and usable art, and the two may arrive in either order. The
    // knob named late never states a wish before its first hover, so it also shows that the wish
    // starts out true.
    qv::Knob early (processor.state, "level", "Level");
    early.setValueWindowEnabled (true);
    EXPECT_FALSE (early.isValueWindowOn()) << "no art yet";
    early.setArt (&art.skin, "ampKnob");
    EXPECT_TRUE (early.isValueWindowOn());

    qv::Knob unwanted (processor.state, "level", "Level");
    unwanted.setValueWindowEnabled (false);
    unwanted.setArt (&art.skin, "ampKnob");
    EXPECT_FALSE (unwanted.isValueWindowOn()) << "the wish survives setArt";

    qv::Knob late (processor.state, "level", "Level");
    late.setBounds (0, 0, 60, 60);
    late.setArt (&art.skin, "ampKnob");
    late.mouseEnter (at (late, 30, 30));
    ASSERT_TRUE (late.getValueWindow().isVisible());
    late.setValueWindowEnabled (false);
    EXPECT_FALSE (late.getValueWindow().isVisible()) << "hidden at once";
    late.mouseEnter (at (late, 30, 30));
    EXPECT_FALSE (late.getValueWindow().isVisible());
}

TEST (Knob, IsBoundToItsParameterBothWays)
{
    fixtures::TestProcessor processor;
    auto* level = processor.state.getParameter ("level");
    qv::Knob knob (processor.state, "level", "Level");
    knob.setBounds (0, 0, 80, 98);
    auto& slider = knob.getSlider();

    // Set on the message thread, the parameter reaches the slider at once, so nothing is pumped
    // before the check.
    level->setValueNotifyingHost (level->convertTo0to1 (7.5f));
    EXPECT_DOUBLE_EQ (slider.getValue(), 7.5);

    // setValue notifies asynchronously by default, so the parameter follows once the message loop
    // has run.
    slider.setValue (2.0);
    fixtures::pumpMessages();
    EXPECT_FLOAT_EQ (level->convertFrom0to1 (level->getValue()), 2.0f);

    // The counter is made after the changes above so that they don't add to it. Press, two moves
    // and release must reach the parameter as one gesture.
    fixtures::GestureCounter gestures (*level);
    // Less 18 for the label, the slider is 80 by 80. Its centre (40, 40) lies above the text box,
    // so the press lands on the dial.
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    slider.mouseDown (at (slider, centre.x, centre.y, centre));
    slider.mouseDrag (at (slider, centre.x, centre.y - 30.0f, centre, true));
    slider.mouseDrag (at (slider, centre.x, centre.y - 60.0f, centre, true));
    slider.mouseUp (at (slider, centre.x, centre.y - 60.0f, centre, true));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_GT (gestures.changes, 0);
    EXPECT_GT (slider.getValue(), 2.0) << "dragging up turns the knob up";

    EXPECT_EQ ((int) knob.getProperties()["qvControlParameterIndex"], level->getParameterIndex());
    EXPECT_EQ (slider.getTitle(), "Level");
    EXPECT_EQ (slider.getDescription(), "Level");
    EXPECT_EQ (knob.getLabel().getText(), "Level");
}

TEST (Knob, AnUnknownParameterLeavesTheSliderUnbound)
{
    fixtures::TestProcessor processor;
    qv::Knob knob (processor.state, "nonexistent", "Ghost");
    knob.setBounds (0, 0, 50, 70);
    // With no parameter behind it the slider must still accept a value; the absent index shows
    // that nothing was bound.
    knob.getSlider().setValue (0.3);
    EXPECT_FALSE (knob.getProperties().contains ("qvControlParameterIndex"));
}

TEST (Knob, HoverShowsTheParameterText)
{
    fixtures::TestProcessor processor;
    KnobArt art (false);
    auto* level = processor.state.getParameter ("level");
    qv::Knob knob (processor.state, "level", "Level");
    knob.setBounds (0, 0, 60, 60);
    knob.setArt (&art.skin, "ampKnob");
    level->setValueNotifyingHost (level->convertTo0to1 (6.25f));

    // The event belongs to the slider, since hovering over the child has to count as hovering over
    // the knob. The value changed while the readout was hidden, so entering must fetch the current
    // text.
    knob.mouseEnter (at (knob.getSlider(), 20, 20));
    const auto& window = knob.getValueWindow();
    ASSERT_TRUE (window.isVisible());
    EXPECT_EQ (window.getText(), level->getCurrentValueAsText());
    EXPECT_EQ (window.getText(), knob.getSlider().getTextFromValue (knob.getSlider().getValue()));
    EXPECT_EQ (window.getDescription(), "Level: " + window.getText());
    EXPECT_EQ (window.getTitle(), "Level");

    level->setValueNotifyingHost (level->convertTo0to1 (1.5f));
    EXPECT_EQ (window.getText(), level->getCurrentValueAsText()) << "the readout follows the value";

    // Off screen the pointer is over nothing, so leaving hides the window.
    knob.mouseExit (at (knob.getSlider(), 20, 20));
    EXPECT_FALSE (window.isVisible());
}

TEST (Knob, DrawsWithArtAndWithout)
{
    fixtures::TestProcessor processor;
    KnobArt art (false);
    qv::LookAndFeel lf;
    lf.skin = &art.skin;

    for (const bool withArt : { true, false })
    {
        SCOPED_TRACE (withArt ? "art" : "vector");
        qv::Knob knob (processor.state, "level", "Level");
        knob.setLookAndFeel (&lf);
        knob.setBounds (0, 0, 60, 78);

        if (withArt)
            knob.setArt (&art.skin, "ampKnob");

        // Hovering opens the readout when there is art. The slider is 60 by 60 from y = 18, and
        // the art is sampled at y = 36, above the readout. The vector knob is sampled at y = 42,
        // short of its text box, which starts at 78 - 18 = 60.
        knob.mouseEnter (at (knob, 30, 40));
        const auto image = knob.createComponentSnapshot (knob.getLocalBounds(), false);
        // Inside the art, or inside the vector body above the text box, clear of the pointer.
        const auto middle = withArt ? pixel (image, 38, 36) : pixel (image, 34, 42);

        if (withArt)
        {
            EXPECT_TRUE (near (middle, juce::Colours::red, 4)) << middle.toDisplayString (true);
        }
        else
        {
            EXPECT_TRUE (near (middle, qv::Palette::panel, 4)) << middle.toDisplayString (true);
        }

        knob.setLookAndFeel (nullptr);
    }
}
