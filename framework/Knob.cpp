/*
 * Ties a rotary slider to a parameter and switches it between an art form and a plain one. setArt
 * chooses the form: art hides the text box and allows the value window, and without art the title
 * and text box come back. Value changes arrive through the slider's callback and hovering through
 * the mouse listener, and both lead to updateValueWindow. valueWindowWanted keeps the caller's
 * wish, while valueWindowOn also requires art.
 */
#include "framework/Knob.h"

#include "framework/ControlParameterIndex.h"

#include <cmath>

namespace qv
{

static const juce::Identifier knobArtId ("qvKnobArt");

Knob::Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& title)
{
    auto* parameter = state.getParameter (parameterId);

    // SliderAttachment asserts on an unknown ID; without the parameter the slider simply stays unbound.
    if (parameter != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId, slider);

    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 72, 18);
    slider.setTitle (title);
    slider.setDescription (title);
    addAndMakeVisible (slider);

    setControlParameterIndex (*this, parameter);

    label.setText (title, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (plainFont (14.0f));
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);

    valueWindow.setTitle (title);
    valueWindow.setInterceptsMouseClicks (false, false);
    addChildComponent (valueWindow);

    // The slider covers the knob, so hover events land on it or its children; without this
    // listener mouseEnter would miss them.
    slider.addMouseListener (this, true);
    slider.onValueChange = [this] { updateValueWindow(); };
}

bool Knob::hasArt() const
{
    // Until setArt names another image, the name is "knob", the same default the look uses when
    // drawing.
    return skin != nullptr && skin->findImage (slider.getProperties().getWithDefault (knobArtId, "knob").toString()) != nullptr;
}

void Knob::setArt (const Skin* newSkin, const juce::String& artName)
{
    skin = newSkin;
    slider.getProperties().set (knobArtId, artName);
    valueWindow.skin = newSkin;
    valueWindow.repaint();

    if (hasArt())
    {
        // A panel drawing carries its own lettering.
        label.setVisible (skin->panel == nullptr);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        valueWindowOn = valueWindowWanted;
        applySweepFromDescription();
    }
    else
    {
        label.setVisible (true);
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 72, 18);
        valueWindowOn = false;
        valueWindow.setVisible (false);
    }

    // The title may have appeared or gone, which changes the room left for the slider.
    resized();
    repaint();
}

// Needs a skin; setArt calls it only after hasArt has confirmed one.
void Knob::applySweepFromDescription()
{
    const auto current = slider.getRotaryParameters();
    auto start = current.startAngleRadians;
    auto end = juce::jmax (current.endAngleRadians, start);

    const auto startDegrees = skin->description.find ("knob.startDegrees");
    const auto endDegrees = skin->description.find ("knob.endDegrees");

    // Both angles must be given; one alone is ignored and the slider's current sweep is used.
    if (! startDegrees.isVoid() && ! endDegrees.isVoid())
    {
        start = juce::degreesToRadians ((float) (double) startDegrees);
        end = juce::jmax (juce::degreesToRadians ((float) (double) endDegrees), start);
    }

    constexpr auto turn = juce::MathConstants<float>::twoPi;

    // Turning up by whole turns never ends on an infinite start, nor on one so large that a turn is lost in rounding.
    if (! std::isfinite (start) || ! std::isfinite (end) || start + turn == start)
        return;

    // JUCE expects angles that aren't negative. A sweep of -135 to 135 degrees becomes 225 to 495,
    // which points the same way.
    while (start < 0.0f)
    {
        start += turn;
        end += turn;
    }

    // An empty sweep leaves the slider's own angles in place.
    if (start < end)
        slider.setRotaryParameters (start, end, true);
}

void Knob::setLabelVisible (bool shouldBeVisible)
{
    label.setVisible (shouldBeVisible);
    resized();
}

void Knob::setValueWindowEnabled (bool shouldBeEnabled)
{
    // The wish is stored even without art, so that a later setArt can honour it.
    valueWindowWanted = shouldBeEnabled;
    valueWindowOn = valueWindowWanted && hasArt();

    if (! valueWindowOn)
        valueWindow.setVisible (false);
}

void Knob::updateValueWindow()
{
    if (! valueWindowOn)
        return;

    const auto text = slider.getTextFromValue (slider.getValue());
    const auto description = valueWindow.getTitle() + ": " + text;

    // Moves that don't change the shown text cause no repaint and no announcement.
    if (text == valueWindow.getText() && description == valueWindow.getDescription())
        return;

    valueWindow.setText (text);
    valueWindow.setDescription (description);

    if (auto* handler = valueWindow.getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);

    valueWindow.repaint();
}

void Knob::mouseEnter (const juce::MouseEvent&)
{
    if (! valueWindowOn)
        return;

    // Changes made while the window was off never reached its text, so it is refreshed before it
    // shows.
    updateValueWindow();
    valueWindow.setVisible (true);
}

void Knob::mouseExit (const juce::MouseEvent&)
{
    // Moving between the knob and its children, or dragging outside, also sends exits; the window
    // stays up for those.
    if (! isMouseOverOrDragging (true))
        valueWindow.setVisible (false);
}

void Knob::resized()
{
    auto bounds = getLocalBounds();

    if (label.isVisible())
        label.setBounds (bounds.removeFromTop (juce::jmin (18, bounds.getHeight())));

    slider.setBounds (bounds);

    // Centred across the knob, a little below its middle.
    const auto area = bounds.toFloat();
    const auto width = area.getWidth() * 0.62f, height = area.getHeight() * 0.24f;
    const auto left = area.getX() + (area.getWidth() - width) * 0.5f;
    const auto top = area.getY() + (area.getHeight() - height) * 0.5f + area.getHeight() * 0.22f;
    // For a slider area of 100 x 100 at y = 18 this gives 62 x 24 at (19, 78).
    valueWindow.setBounds (juce::roundToInt ((double) left), juce::roundToInt ((double) top),
                           juce::roundToInt ((double) width), juce::roundToInt ((double) height));
}

} // namespace qv
