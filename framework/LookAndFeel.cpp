/*
 * Gives the standard JUCE controls the kit's appearance, from the skin's images where it has them
 * and from vector shapes otherwise. The image helpers report whether they drew anything, and a
 * false result sends the caller on to the vector version. Besides the skin pointer, a slider's own
 * properties steer the drawing: they name its art and its margin. Menus are also kept inside the
 * plug-in window here.
 */
#include "framework/LookAndFeel.h"

#include "framework/Palette.h"

namespace qv
{

LookAndFeel::LookAndFeel()
{
    setColour (juce::ResizableWindow::backgroundColourId, Palette::background);
    setColour (juce::Slider::rotarySliderFillColourId, Palette::accent);
    setColour (juce::Slider::rotarySliderOutlineColourId, Palette::accentDark);
    setColour (juce::Slider::thumbColourId, Palette::text);
    setColour (juce::Slider::textBoxTextColourId, Palette::text);
    // The value text sits directly on whatever lies behind the slider, with no box of its own.
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::textColourId, Palette::text);
    setColour (juce::TextButton::buttonColourId, Palette::panel);
    setColour (juce::TextButton::buttonOnColourId, Palette::accent);
    setColour (juce::TextButton::textColourOffId, Palette::text);
    setColour (juce::TextButton::textColourOnId, Palette::background);
    setColour (juce::ToggleButton::textColourId, Palette::text);
    setColour (juce::ToggleButton::tickColourId, Palette::accent);
    setColour (juce::ComboBox::backgroundColourId, Palette::panel);
    setColour (juce::ComboBox::textColourId, Palette::text);
    setColour (juce::ComboBox::outlineColourId, Palette::outline);
    setColour (juce::PopupMenu::backgroundColourId, Palette::panel);
    setColour (juce::PopupMenu::textColourId, Palette::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::accent);
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::background);
}

// Spreads positions 0 to 1 over the frames so that both ends have one of their own: 101 frames at
// 0.5 give frame 50. A position outside that range would give a frame outside the strip.
int stripFrameForPosition (int frameCount, float position) noexcept
{
    // roundToInt ties to even: 0.125 on five frames is frame 0, where lround would give 1.
    return juce::roundToInt ((double) ((float) (frameCount - 1) * position));
}

// Returns false when nothing was drawn, and then the caller has to paint the button itself.
bool drawButtonStrip (juce::Graphics& g, const Skin* skin, const juce::Button& button, juce::Rectangle<float> area,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (skin == nullptr || skin->button == nullptr)
        return false;

    const int frames = skin->description.getFrameCount ("button", 2);
    // Pressed and switched on share frame 1, so a button that is on looks the same while held
    // down.
    const bool lit = shouldDrawButtonAsDown || button.getToggleState();
    int frame = lit ? 1 : 0;

    // Hovering needs a third frame and gives way to the lit state.
    if (frames > 2 && shouldDrawButtonAsHighlighted && ! lit)
        frame = 2;

    // A strip with one frame shows frame 0 in each state.
    return skin->button->drawFrame (g, area, skin->getPixelScale (g), juce::jmin (frame, frames - 1), frames);
}

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // One pixel is left free on each side, so the outline stroke isn't cut off at the component's
    // edge.
    const auto bounds = juce::Rectangle<int> (1, 1, juce::jmax (0, button.getWidth() - 2),
                                              juce::jmax (0, button.getHeight() - 2)).toFloat();

    if (drawButtonStrip (g, skin, button, bounds, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown))
        return;

    auto colour = button.getToggleState() ? Palette::accent : Palette::panel;

    // Pressing wins over hovering, as both are usually true while the mouse is down.
    if (shouldDrawButtonAsDown)
        colour = colour.darker (0.2f);
    else if (shouldDrawButtonAsHighlighted)
        colour = colour.brighter (0.08f);

    g.setColour (colour);
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (bounds, 6.0f, 1.0f);
}

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                    bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto bounds = button.getLocalBounds().toFloat();

    if (skin != nullptr && skin->toggle != nullptr)
    {
        const int frames = skin->description.getFrameCount ("toggle", 2);
        // Pressing has no frame here; the toggle strip shows only off and on.
        const int frame = juce::jmin (button.getToggleState() ? 1 : 0, frames - 1);

        if (skin->toggle->drawFrame (g, bounds, skin->getPixelScale (g), frame, frames))
        {
            // The strip has no hover frame in use, so a faint veil over the image stands in for
            // one.
            if (shouldDrawButtonAsHighlighted && ! shouldDrawButtonAsDown)
            {
                g.setColour (Palette::text.withAlpha (0.08f));
                g.fillRoundedRectangle (bounds, 4.0f);
            }

            // With a panel drawing the words are part of the art.
            if (skin->panel == nullptr)
            {
                const auto w = bounds.getWidth(), h = bounds.getHeight();
                // The words go into the middle 40% of the height: a 100 x 40 button gets a box of
                // 96 x 16 at (2, 12).
                drawGlyphText (g, *skin, button.getButtonText(),
                               { bounds.getX() + 2.0f, bounds.getY() + 0.3f * h, juce::jmax (0.0f, w - 4.0f), 0.4f * h },
                               juce::Justification::centred, skin->getPixelScale (g), Palette::text);
            }

            return;
        }
    }

    // Without a toggle strip the button background is used, which may itself come from the button
    // strip. The text goes on afterwards, dark on the accent colour when on.
    drawButtonBackground (g, button, juce::Colours::transparentBlack, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    g.setColour (button.getToggleState() ? Palette::background : Palette::text);
    g.setFont (plainFont (14.0f));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

juce::Component* LookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // A parent set by the caller takes precedence.
    if (auto* parent = options.getParentComponent())
        return parent;

    // Menus of controls inside an editor open inside the plug-in window.
    if (auto* target = options.getTargetComponent())
    {
        // The search below starts at the target's parent, so a target that is itself the editor
        // has to be caught first.
        if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (target))
            return editor;

        // Outside an editor this is null, and the menu opens as a desktop window.
        return target->findParentComponentOfClass<juce::AudioProcessorEditor>();
    }

    return nullptr;
}

juce::PopupMenu::Options LookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The base options ask for the selected item to be visible and take the label's height as the
    // item height, which the estimate below relies on.
    auto options = juce::LookAndFeel_V2::getOptionsForComboBoxPopupMenu (box, label);

    // A menu that fits opens from its top instead of being shifted to show the selected item.
    if (auto* editor = box.findParentComponentOfClass<juce::AudioProcessorEditor>())
    {
        // Ten items under a 24-pixel label with a border of 2 come to 240 + 4 + 8 = 252, so an
        // editor at least 284 high opens the menu from its top.
        const int menuHeight = box.getNumItems() * juce::jmax (1, label.getHeight()) + 2 * getPopupMenuBorderSize() + 8;

        // Item 0 stands for no item and cancels the base's request. A longer menu keeps it, so the
        // selected entry isn't left out of view.
        if (menuHeight <= editor->getHeight() - 32)
            options = options.withItemThatMustBeVisible (0);
    }

    return options;
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    // Each label keeps the font set on it, such as those from Knob and createSliderTextBox.
    return label.getFont();
}

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                                    float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto& properties = slider.getProperties();
    const auto margin = (float) properties.getWithDefault ("qvKnobMargin", 6.0);
    const juce::Rectangle<float> inner ((float) x + margin, (float) y + margin,
                                        juce::jmax (0.0f, (float) width - 2.0f * margin),
                                        juce::jmax (0.0f, (float) height - 2.0f * margin));
    const auto centre = inner.getCentre();
    const auto radius = juce::jmin (inner.getWidth(), inner.getHeight()) * 0.5f;
    // With a sweep of 225 to 495 degrees, position 0.5 gives 360, which points straight up.
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    if (skin != nullptr)
    {
        const auto artName = properties.getWithDefault ("qvKnobArt", "knob").toString();

        if (const auto* image = skin->findImage (artName))
        {
            const int frames = skin->description.getFrameCount (artName, 1);
            const auto scale = skin->getPixelScale (g);
            // Remembers the area the image covers, so the dimming of a disabled knob matches it.
            auto drawn = inner;
            bool wasDrawn = false;

            if (frames > 1)
            {
                // A strip already contains the turned knob, so only the frame changes and the
                // image may fill a non-square area.
                wasDrawn = image->drawFrame (g, inner, scale, stripFrameForPosition (frames, sliderPosProportional), frames);
            }
            else
            {
                // A single image is rotated about the centre, so it gets the largest centred
                // square.
                drawn = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
                wasDrawn = image->drawRotated (g, drawn, scale, angle);
            }

            if (wasDrawn)
            {
                if (! slider.isEnabled())
                {
                    g.setColour (Palette::background.withAlpha (0.55f));
                    g.fillRect (drawn);
                }

                return;
            }
        }
    }

    // Reached without a skin, without the named image, or when the image could not be drawn.
    drawVectorKnob (g, centre, radius, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider.isEnabled());
}

void LookAndFeel::drawVectorKnob (juce::Graphics& g, juce::Point<float> centre, float radius, float position,
                                  float startAngle, float endAngle, bool enabled)
{
    // For a radius of 50 the track is 7 wide, the arc runs at 46.5 and the body's radius is 36.7.
    const auto track = juce::jmax (radius * 0.14f, 3.0f);
    // The stroke lies half on each side of the arc, so this keeps its outer edge within the
    // radius.
    const auto arcRadius = radius - track * 0.5f;
    const auto angle = startAngle + position * (endAngle - startAngle);
    const juce::PathStrokeType stroke (track, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path trackArc;
    trackArc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, startAngle, endAngle, true);
    g.setColour (enabled ? Palette::accentDark : Palette::outline);
    g.strokePath (trackArc, stroke);

    // At zero the rounded stroke ends could still leave a dot, so no arc is drawn.
    if (position > 0.0f)
    {
        juce::Path valueArc;
        valueArc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, startAngle, angle, true);
        g.setColour (enabled ? Palette::accent : Palette::textDim);
        g.strokePath (valueArc, stroke);
    }

    // Half a track width of this distance lies under the stroke, so a gap of 0.9 track widths
    // stays between ring and body.
    const auto body = arcRadius - 1.4f * track;
    g.setColour (Palette::panel);
    g.fillEllipse (centre.x - body, centre.y - body, 2.0f * body, 2.0f * body);
    g.setColour (Palette::outline);
    g.drawEllipse (centre.x - body, centre.y - body, 2.0f * body, 2.0f * body, 1.5f);

    const auto pointer = juce::jmax (body * 0.12f, 3.0f);
    juce::Path pointerShape;
    // The pointer is built upright around the origin, its top 4 pixels inside the body's edge, and
    // only then turned and moved to the centre. Turning it after the move would swing it around
    // the component's corner.
    pointerShape.addRoundedRectangle (-pointer * 0.5f, 4.0f - body, pointer, body * 0.45f, pointer * 0.5f);
    g.setColour (Palette::text);
    g.fillPath (pointerShape, juce::AffineTransform::rotation (angle).translated (centre.x, centre.y));
}

juce::Label* LookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The base creates the label and the slider takes ownership of it; only font and alignment
    // change here.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (plainFont (14.0f));
    label->setJustificationType (juce::Justification::centred);
    return label;
}

} // namespace qv
