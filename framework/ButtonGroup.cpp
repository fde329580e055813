/*
 * Builds one radio button per choice and keeps the lit one in step with the parameter. A click
 * sends the button's index through the attachment, and parameter changes come back through its
 * callback, which sets the toggle states silently so that no click is echoed. The buttons must
 * exist before the attachment's first update, since the callback walks them.
 */
#include "framework/ButtonGroup.h"

#include "framework/ControlParameterIndex.h"

namespace qv
{

ButtonGroup::ButtonGroup (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                          const juce::String& title)
    : parameter (state.getParameter (parameterId))
{
    setTitle (title);
    setDescription (title);
    setFocusContainerType (juce::Component::FocusContainerType::focusContainer);

    // An unknown id leaves the group empty and without an attachment; the other methods then have
    // no buttons to work on.
    if (parameter == nullptr)
        return;

    setControlParameterIndex (*this, parameter);

    const auto choices = parameter->getAllValueStrings();
    const int n = choices.size();
    const int radioGroup = nextRadioGroupId();

    for (int i = 0; i < n; ++i)
    {
        auto* button = buttons.add (new ArtButton (choices[i]));
        button->setButtonText (choices[i]);
        button->setTitle (choices[i]);
        button->setDescription (title + ": " + choices[i]);
        button->setClickingTogglesState (true);
        button->setRadioGroupId (radioGroup, juce::dontSendNotification);
        button->setConnectedEdges ((i < n - 1 ? juce::Button::ConnectedOnRight : 0)
                                   | (i > 0 ? juce::Button::ConnectedOnLeft : 0));
        // The toggle check stops a button that its radio group has just switched off from sending
        // its own index.
        button->onClick = [this, i]
        {
            // A click on the lit button sets the same index again; the attachment then reports no change.
            if (attachment != nullptr && buttons[i]->getToggleState())
                attachment->setValueAsCompleteGesture ((float) i);
        };
        addAndMakeVisible (button);
    }

    attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float value)
    {
        // The plain parameter value serves as the index, so the choices must be numbered from 0 in
        // steps of 1; 2.0 lights the third button.
        const int lit = juce::roundToInt ((double) value);

        for (int i = 0; i < buttons.size(); ++i)
            buttons[i]->setToggleState (i == lit, juce::dontSendNotification);
    }, state.undoManager);

    // The attachment otherwise reports only changes, so without this no button would be lit at
    // first.
    attachment->sendInitialUpdate();
}

void ButtonGroup::setVertical (bool shouldBeVertical)
{
    vertical = shouldBeVertical;
    // Called directly, because unchanged bounds would not make JUCE lay the buttons out again.
    resized();
}

void ButtonGroup::setSkin (const Skin* newSkin)
{
    for (auto* button : buttons)
    {
        // The button keeps the raw pointer, so the skin must outlive its use here or be replaced
        // first.
        button->skin = newSkin;
        button->repaint();
    }
}

void ButtonGroup::setHelpText (const juce::String& newHelpText)
{
    juce::Component::setHelpText (newHelpText);

    for (auto* button : buttons)
    {
        button->setHelpText (newHelpText);
        button->setTooltip (newHelpText);
    }
}

void ButtonGroup::resized()
{
    if (buttons.isEmpty())
        return;

    auto remaining = getLocalBounds();
    const bool column = vertical || remaining.getHeight() > remaining.getWidth();
    const int n = buttons.size();

    // Integer slices of what is left, so remainder pixels go to the later buttons.
    for (int i = 0; i < n; ++i)
    {
        // With 100 pixels and three buttons the slices are 33, 33 and 34.
        if (column)
            buttons[i]->setBounds (remaining.removeFromTop (remaining.getHeight() / (n - i)));
        else
            buttons[i]->setBounds (remaining.removeFromLeft (remaining.getWidth() / (n - i)));
    }
}

} // namespace qv
