/*
 * Checks what qv::LookAndFeel draws by having it paint into small transparent images and comparing
 * single pixels with expected colours. Art made in code gives each frame of a strip its own
 * colour, so a pixel tells which frame was chosen. With a skin that has the art, images are drawn;
 * without one, or for a knob whose art the store lacks, shapes in Palette colours take their
 * place. The menu tests at the end draw nothing and read the options chosen for popup menus.
 */
#include "FrameworkFixtures.h"

#include "framework/LookAndFeel.h"
#include "framework/Palette.h"

using fixtures::near;
using fixtures::pixel;
using qv::Palette;

namespace
{
// The index doubles as the frame number in the strips, so no two entries may be alike, or a wrong
// frame would pass.
const juce::Colour fiveColours[] = { juce::Colours::red, juce::Colours::lime, juce::Colours::blue,
                                     juce::Colours::yellow, juce::Colours::cyan };

// JUCE's editor base has a protected constructor, so a bare editor needs a subclass.
struct PlainEditor : juce::AudioProcessorEditor
{
    explicit PlainEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p)   {}
};

// Art for the knob and button cases: strips and a dial with a red dot at twelve o'clock.
struct KitArt
{
    // buttonFrames says how many of the five colours go into the button strip, so it must not
    // exceed 5; the tests pass 2 and 3. The description names a count for the button when it is 3.
    // With 2 the count is left out, as it is for the toggle, and both still work as two frames.
    // The dial has no count either, and as a knob it is rotated as one image.
    explicit KitArt (int buttonFrames)
    {
        table.add ("strip51x_png", fixtures::makeStripPng ({ std::begin (fiveColours), std::end (fiveColours) }, 8, 8))
             .add ("dial1x_png", fixtures::makePng (20, 20, [] (int x, int y)
                   {
                       return x >= 8 && x < 12 && y < 4 ? juce::Colours::red : juce::Colours::white;
                   }))
             .add ("button1x_png", fixtures::makeStripPng ({ fiveColours, fiveColours + buttonFrames }, 8, 8))
             .add ("toggle1x_png", fixtures::makeStripPng ({ fiveColours, fiveColours + 2 }, 8, 8))
             .add ("art_json", fixtures::makeJson (buttonFrames == 3 ? R"({ "frames": { "strip5": 5, "button": 3 } })"
                                                                     : R"({ "frames": { "strip5": 5 } })"));
        store = std::make_unique<qv::ArtStore> (table.source());
        skin = qv::Skin (store.get());
    }

    fixtures::ArtTable table;
    std::unique_ptr<qv::ArtStore> store;
    qv::Skin skin;
};

// start and end are radians clockwise from twelve o'clock, and position runs from 0 to 1 between
// them. The image starts out transparent, so alpha 0 in the result means nothing was painted
// there.
juce::Image drawKnob (qv::LookAndFeel& lf, juce::Slider& slider, float position, float start, float end, int size = 40)
{
    juce::Image target (juce::Image::ARGB, size, size, true);
    juce::Graphics g (target);
    lf.drawRotarySlider (g, 0, 0, size, size, position, start, end, slider);
    return target;
}

juce::Colour buttonCentre (qv::LookAndFeel& lf, bool toggled, bool highlighted, bool down)
{
    juce::TextButton button;
    button.setSize (40, 20);
    button.setToggleState (toggled, juce::dontSendNotification);
    juce::Image target (juce::Image::ARGB, 40, 20, true);
    juce::Graphics g (target);
    // Black is passed as the background colour and no expected result is black, so a fill that
    // used this argument in place of the palette or the art would be noticed.
    lf.drawButtonBackground (g, button, juce::Colours::black, highlighted, down);
    return pixel (target, 20, 10);
}
}

TEST (LookAndFeel, MapsThePaletteOntoJuceColourIds)
{
    const qv::LookAndFeel lf;
    const std::pair<int, juce::Colour> ids[] = {
        { juce::ResizableWindow::backgroundColourId, Palette::background },
        { juce::Slider::rotarySliderFillColourId, Palette::accent },
        { juce::Slider::rotarySliderOutlineColourId, Palette::accentDark },
        { juce::Slider::thumbColourId, Palette::text },
        { juce::Slider::textBoxTextColourId, Palette::text },
        { juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack },
        { juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack },
        { juce::Label::textColourId, Palette::text },
        { juce::TextButton::buttonColourId, Palette::panel },
        { juce::TextButton::buttonOnColourId, Palette::accent },
        { juce::TextButton::textColourOffId, Palette::text },
        { juce::TextButton::textColourOnId, Palette::background },
        { juce::ToggleButton::textColourId, Palette::text },
        { juce::ToggleButton::tickColourId, Palette::accent },
        { juce::ComboBox::backgroundColourId, Palette::panel },
        { juce::ComboBox::textColourId, Palette::text },
        { juce::ComboBox::outlineColourId, Palette::outline },
        { juce::PopupMenu::backgroundColourId, Palette::panel },
        { juce::PopupMenu::textColourId, Palette::text },
        { juce::PopupMenu::highlightedBackgroundColourId, Palette::accent },
        { juce::PopupMenu::highlightedTextColourId, Palette::background },
    };

    for (const auto& [id, colour] : ids)
        EXPECT_EQ (lf.findColour (id), colour) << "colour id " << std::hex << id;

    // The loop above compares with Palette by name and would still pass if a palette colour
    // changed; these two lines pin actual values.
    EXPECT_EQ (Palette::background, juce::Colour (0xff1f1d1b));
    EXPECT_EQ (Palette::warning, juce::Colour (0xffffc857));
}

TEST (LookAndFeel, StripFramesRoundHalfToEven)
{
    // Five frames make four steps, so the frame is position x 4, rounded. 0.125 gives 0.5 and goes
    // down to 0, 0.375 gives 1.5 and goes up to 2, and 0.625 gives 2.5 and goes down to 2.
    // Rounding halves up would give 1, 2 and 3.
    const std::pair<float, int> cases[] = { { 0.0f, 0 }, { 0.125f, 0 }, { 0.375f, 2 }, { 0.5f, 2 }, { 0.625f, 2 },
                                            { 0.875f, 4 }, { 1.0f, 4 } };

    for (const auto& [position, frame] : cases)
        EXPECT_EQ (qv::stripFrameForPosition (5, position), frame) << position;
}

TEST (LookAndFeel, DrawsArtKnobsAsStripsOrRotated)
{
    KitArt art (2);
    qv::LookAndFeel lf;
    lf.skin = &art.skin;
    juce::Slider slider;
    slider.getProperties().set ("qvKnobArt", "strip5");

    const std::pair<float, int> strip[] = { { 0.125f, 0 }, { 0.375f, 2 }, { 0.5f, 2 }, { 0.625f, 2 }, { 0.875f, 4 } };

    for (const auto& [position, frame] : strip)
        EXPECT_TRUE (near (pixel (drawKnob (lf, slider, position, 0.0f, 1.0f), 20, 20), fiveColours[frame])) << position;

    // Column 3 lies in the default margin, and a margin of 0 lets the art reach it. The property
    // is removed again so that the checks below run with the default.
    EXPECT_EQ (pixel (drawKnob (lf, slider, 0.5f, 0.0f, 1.0f), 3, 20).getAlpha(), 0) << "the strip fills the area inside the margin";
    slider.getProperties().set ("qvKnobMargin", 0);
    EXPECT_GT (pixel (drawKnob (lf, slider, 0.5f, 0.0f, 1.0f), 3, 20).getAlpha(), 0);
    slider.getProperties().remove ("qvKnobMargin");

    // The veil is the background colour at 0.55 over the blue of frame 2, which comes to roughly
    // (17, 16, 130). The tolerance of 4 leaves room for rounding in the blend.
    slider.setEnabled (false);
    EXPECT_TRUE (near (pixel (drawKnob (lf, slider, 0.5f, 0.0f, 1.0f), 20, 20),
                       fiveColours[2].overlaidWith (Palette::background.withAlpha (0.55f)), 4)) << "disabled art is veiled";
    slider.setEnabled (true);

    slider.getProperties().set ("qvKnobArt", "dial");
    const auto pi = juce::MathConstants<float>::pi;
    // At position 0 the angle is start itself, here half a turn, so end has no influence and the
    // dot moves from top to bottom. White has full red too, so it is the low green that tells the
    // dot from the dial.
    const auto turned = drawKnob (lf, slider, 0.0f, pi, pi + 1.0f);
    EXPECT_GT (pixel (turned, 20, 31).getRed(), 200);
    EXPECT_LT (pixel (turned, 20, 31).getGreen(), 60) << "the dot is at the bottom";
    EXPECT_GT (pixel (turned, 20, 9).getGreen(), 200) << "and no longer at the top";
}

TEST (LookAndFeel, DrawsAVectorKnobWithoutArt)
{
    KitArt art (2);
    qv::LookAndFeel withSkin;
    withSkin.skin = &art.skin;
    qv::LookAndFeel withoutSkin;

    // A point on the arc at twelve o'clock, the middle of JUCE's default sweep.
    const float start = 1.2f * juce::MathConstants<float>::pi, end = 2.8f * juce::MathConstants<float>::pi;

    // The sampled point is halfway along the sweep. At position 0 the value arc has no length, so
    // the track shows there; at 1 the arc covers it. Disabling changes both of these colours but
    // not the body.
    struct Case { qv::LookAndFeel& lf; const char* art; bool enabled; float position; juce::Colour expected; const char* what; };
    const Case cases[] = {
        { withoutSkin, "knob",    true,  0.0f, Palette::accentDark, "track" },
        { withoutSkin, "knob",    false, 0.0f, Palette::outline,    "track when disabled" },
        { withoutSkin, "knob",    true,  1.0f, Palette::accent,     "value arc" },
        { withoutSkin, "knob",    false, 1.0f, Palette::textDim,    "value arc when disabled" },
        { withSkin,    "missing", true,  0.0f, Palette::accentDark, "art the store lacks" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Slider slider;
        slider.getProperties().set ("qvKnobArt", c.art);
        slider.setEnabled (c.enabled);
        const auto image = drawKnob (c.lf, slider, c.position, start, end, 100);
        EXPECT_TRUE (near (pixel (image, 50, 9), c.expected, 4));
        EXPECT_TRUE (near (pixel (image, 50, 50), Palette::panel, 4)) << "the body";
    }
}

TEST (LookAndFeel, ButtonBackgroundFrames)
{
    KitArt three (3), two (2);
    qv::LookAndFeel lf3, lf2, plain;
    lf3.skin = &three.skin;
    lf2.skin = &two.skin;

    // Frame 0 is off, 1 is on and 2 is off with the pointer over it. On wins over hovered, and a
    // button held down shows the on frame although its toggle state is off. A strip of two has no
    // hover frame, so a hovered button stays on frame 0. Without a skin the palette fill is
    // darkened or brightened instead.
    struct Case { qv::LookAndFeel& lf; bool toggled, highlighted, down; juce::Colour expected; const char* what; };
    const Case cases[] = {
        { lf3, false, false, false, fiveColours[0], "off" },
        { lf3, false, true,  false, fiveColours[2], "off and hovered" },
        { lf3, true,  false, false, fiveColours[1], "on" },
        { lf3, true,  true,  false, fiveColours[1], "on and hovered" },
        { lf3, false, false, true,  fiveColours[1], "down" },
        { lf2, false, true,  false, fiveColours[0], "two frames, off and hovered" },
        { plain, false, false, false, Palette::panel,  "no skin" },
        { plain, true,  false, false, Palette::accent, "no skin, toggled" },
        { plain, false, false, true,  Palette::panel.darker (0.2f), "no skin, down" },
        { plain, false, true,  false, Palette::panel.brighter (0.08f), "no skin, hovered" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_TRUE (near (buttonCentre (c.lf, c.toggled, c.highlighted, c.down), c.expected));
    }
}

TEST (LookAndFeel, ToggleButtonsFromArtOrAsTextButtons)
{
    KitArt art (2);
    qv::LookAndFeel withArt, plain;
    withArt.skin = &art.skin;

    for (const bool on : { false, true })
    {
        juce::ToggleButton button ("Go");
        button.setSize (40, 20);
        button.setToggleState (on, juce::dontSendNotification);

        juce::Image fromArt (juce::Image::ARGB, 40, 20, true), fallback (juce::Image::ARGB, 40, 20, true);
        {
            juce::Graphics g (fromArt);
            withArt.drawToggleButton (g, button, false, false);
            juce::Graphics h (fallback);
            plain.drawToggleButton (h, button, false, false);
        }

        EXPECT_TRUE (near (pixel (fromArt, 2, 2), fiveColours[on ? 1 : 0])) << on;
        // Sampled near the left edge, away from the centred caption.
        EXPECT_TRUE (near (pixel (fallback, 3, 10), on ? Palette::accent : Palette::panel)) << on;
    }
}

TEST (LookAndFeel, OpensMenusInsideTheEditor)
{
    fixtures::TestProcessor processor;
    PlainEditor editor (processor);
    juce::Component holder, outsider;
    juce::ComboBox box;
    holder.addAndMakeVisible (box);
    editor.addAndMakeVisible (holder);
    qv::LookAndFeel lf;

    // The editor is found by climbing from the target: box to holder, which is not an editor, and
    // on to the editor.
    EXPECT_EQ (lf.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&box)), &editor);
    EXPECT_EQ (lf.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&editor)), &editor);
    // With no editor above the target, or no target, the answer is null, which leaves JUCE to open
    // the menu as a desktop window.
    EXPECT_EQ (lf.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&outsider)), nullptr);
    EXPECT_EQ (lf.getParentComponentForMenuOptions (juce::PopupMenu::Options()), nullptr);
    // A parent already set in the options wins over the editor that the target would lead to.
    EXPECT_EQ (lf.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&box)
                                                                              .withParentComponent (&holder)), &holder);
}

TEST (LookAndFeel, AComboMenuThatFitsOpensAtItsTop)
{
    fixtures::TestProcessor processor;
    PlainEditor editor (processor);
    juce::ComboBox box;
    editor.addAndMakeVisible (box);

    for (int id = 1; id <= 5; ++id)
        box.addItem ("Item " + juce::String (id), id);

    box.setBounds (0, 0, 100, 22);
    // The label is the box's first child, inset by one pixel at top and bottom, so a box of 22
    // gives 20. That is the row height in the sum below, which is why it is asserted first.
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    ASSERT_EQ (label->getHeight(), 20);
    qv::LookAndFeel lf;

    // 5 x 20 + 2 x 2 + 8 = 112 must not exceed the editor's height less 32.
    struct Case { int editorHeight; int selectedId; int mustBeVisible; };
    // 144 - 32 = 112 just holds the menu, so no item is forced into view; 0 is JUCE's value for
    // none. 143 - 32 = 111 is one short, so the selected item must stay visible. With nothing
    // selected the id is 0 at either height.
    const Case cases[] = { { 144, 3, 0 }, { 143, 3, 3 }, { 144, 0, 0 }, { 143, 0, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "height " << c.editorHeight << ", selected " << c.selectedId);
        editor.setSize (200, c.editorHeight);
        box.setSelectedId (c.selectedId, juce::dontSendNotification);
        EXPECT_EQ (lf.getOptionsForComboBoxPopupMenu (box, *label).getItemThatMustBeVisible(), c.mustBeVisible);
    }

    // This box was not added to an editor, so there is no height to compare with and the selected
    // id passes through.
    juce::ComboBox loose;
    loose.addItem ("One", 1);
    loose.setSelectedId (1);
    EXPECT_EQ (lf.getOptionsForComboBoxPopupMenu (loose, *label).getItemThatMustBeVisible(), 1) << "no editor: JUCE's own";
}
