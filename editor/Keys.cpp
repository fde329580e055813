/*
 * Implements the editor's buttons and drag grips, and what they report to screen readers. KeyRow
 * and KeySwitch tie keys to a parameter in a loop: a click writes the parameter, and the
 * attachment's callback then updates the stored value, the lit state and the owner. The lit state
 * thus also follows automation, undo and host changes. The grips hold no position of their own and
 * only pass grab, drag and drop on to callbacks. MicGrip also records which pointer holds it, so
 * that a second one cannot interfere.
 */
#include "editor/EditorPalette.h"
#include "editor/TarnfellEditor.h"
#include "editor/KeyAccessibility.h"
#include "framework/ControlParameterIndex.h"

namespace
{
// The page tabs use this id in every editor; the rows of one editor must never meet it among its children.
constexpr int pageTabRadioGroup = 19952;

// Gives each row its own id, since buttons under one parent that share an id switch each other
// off. Counting from 19712, the 241st call would get 19952, the page tabs' id, and takes 19953
// instead.
int nextKeyRowRadioId() noexcept
{
    static std::atomic<int> next { 19712 };
    int id = next.fetch_add (1);
    if (id == pageTabRadioGroup)
        id = next.fetch_add (1);
    return id;
}

// A toggle acts as a click, so a lit radio key stays lit and a switch goes through its parameter; the help
// text reaches screen readers here, not through the tooltip.
class KeyAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    // Role and actions are worked out here from the button as it is now, so its radio group and
    // toggleable flag should be set before the handler is created.
    explicit KeyAccessibilityHandler (juce::Button& b)
        : juce::AccessibilityHandler (b, roleFor (b), actionsFor (b),
                                      { std::make_unique<ValueInterface> (b) }),
          button (b)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        auto state = juce::AccessibilityHandler::getCurrentState();
        // Read afresh on each query, so the checked state follows the button.
        if (button.isToggleable())
        {
            state = state.withCheckable();
            if (button.getToggleState())
                state = state.withChecked();
        }
        return state;
    }

    juce::String getTitle() const override
    {
        const auto title = juce::AccessibilityHandler::getTitle();
        // Falls back to the button's text, so a key without a title still has a name to announce.
        return title.isEmpty() ? button.getButtonText() : title;
    }

    juce::String getHelp() const override      { return button.getHelpText(); }

private:
    class ValueInterface : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit ValueInterface (juce::Button& b) : button (b) {}
        // Read-only: the value can be heard as "On" or "Off", but changing it goes through the
        // press and toggle actions.
        bool isReadOnly() const override                        { return true; }
        juce::String getCurrentValueAsString() const override   { return button.getToggleState() ? "On" : "Off"; }
        void setValueAsString (const juce::String&) override    {}

    private:
        juce::Button& button;
    };

    static juce::AccessibilityRole roleFor (const juce::Button& b)
    {
        // The radio test comes first because the keys of a row are toggleable as well and would
        // otherwise be announced as separate toggles.
        if (b.getRadioGroupId() != 0)
            return juce::AccessibilityRole::radioButton;
        return b.isToggleable() ? juce::AccessibilityRole::toggleButton : juce::AccessibilityRole::button;
    }

    static juce::AccessibilityActions actionsFor (juce::Button& b)
    {
        auto actions = juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [&b] { b.triggerClick(); });
        if (b.isToggleable())
            actions = actions.addAction (juce::AccessibilityActionType::toggle, [&b] { b.triggerClick(); });
        return actions;
    }

    juce::Button& button;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> createKeyAccessibilityHandler (juce::Button& button)
{
    return std::make_unique<KeyAccessibilityHandler> (button);
}

//==============================================================================
TarnfellEditor::Key::Key (const juce::String& name)
    : juce::Button (name)
{
    setTitle (name);
    setDescription (name);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // A mouse click leaves keyboard focus where it was, so the focus ring does not jump to each
    // key clicked.
    setMouseClickGrabsKeyboardFocus (false);
}

TarnfellEditor::Key::~Key() = default;

bool TarnfellEditor::Key::keyPressed (const juce::KeyPress& key)
{
    // The owner's handler sees the key press first; only one it declines reaches the normal button
    // handling.
    if (onKey && onKey (key))
        return true;
    return juce::Button::keyPressed (key);
}

void TarnfellEditor::Key::focusGained (FocusChangeType cause)
{
    juce::Button::focusGained (cause);
    // Focus is not part of the button's up, over and down state, so the owner is told here to
    // redraw what depends on it.
    if (onStateChange)
        onStateChange();
}

void TarnfellEditor::Key::focusLost (FocusChangeType cause)
{
    juce::Button::focusLost (cause);
    if (onStateChange)
        onStateChange();
}

void TarnfellEditor::Key::paintButton (juce::Graphics& g, bool, bool)
{
    // Only the focus ring is drawn here. The key's face is left to whoever paints beneath it, as
    // IrStrip does for its load key.
    if (! hasKeyboardFocus (false))
        return;

    g.setColour (EditorPalette::ink.withAlpha (0.85f));
    g.drawRoundedRectangle (1.5f, 1.5f, (float) juce::jmax (getWidth() - 3, 0), (float) juce::jmax (getHeight() - 3, 0), 4.0f, 2.0f);
}

void TarnfellEditor::Key::buttonStateChanged()
{
    if (onStateChange)
        onStateChange();
}

std::unique_ptr<juce::AccessibilityHandler> TarnfellEditor::Key::createAccessibilityHandler()
{
    return createKeyAccessibilityHandler (*this);
}

//==============================================================================
TarnfellEditor::KeyRow::KeyRow (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                                const juce::String& label, std::function<void()> onChange)
{
    auto* parameter = state.getParameter (parameterId);
    // An unknown id leaves the row without keys or attachment, so code using the attachment has to
    // test it first.
    if (parameter == nullptr)
        return;

    const auto choices = parameter->getAllValueStrings();
    const int radioId = nextKeyRowRadioId();

    for (int i = 0; i < choices.size(); ++i)
    {
        auto* key = keys.add (new Key (choices[i]));
        key->setDescription (label + ": " + choices[i]);
        key->setClickingTogglesState (true);
        qv::setControlParameterIndex (*key, parameter);
        key->setRadioGroupId (radioId, juce::dontSendNotification);
        // The handler keeps a pointer to this row, so the row must stay at the same address while
        // its keys live. A click lights the key before onClick runs, and only a lit key writes its
        // index as the parameter value.
        key->onClick = [this, i]
        {
            if (attachment != nullptr && keys[i]->getToggleState())
                attachment->setValueAsCompleteGesture ((float) i);
        };
    }

    attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this, onChange] (float v)
    {
        selected = juce::roundToInt (v);
        // Every key is set from the parameter, without notifications, so the update cannot come
        // back as another write.
        for (int i = 0; i < keys.size(); ++i)
            keys[i]->setToggleState (i == selected, juce::dontSendNotification);
        if (onChange)
            onChange();
    }, state.undoManager);
    // Runs the callback at once to light the right key. onChange is therefore called during
    // construction and may use only what already exists.
    attachment->sendInitialUpdate();
}

//==============================================================================
TarnfellEditor::KeySwitch::KeySwitch (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                                      const juce::String& label, std::function<void()> onChange)
    : Key (label)
{
    auto* parameter = state.getParameter (parameterId);
    if (parameter == nullptr)
        return;

    // Toggleable for screen readers, but the state only ever follows the parameter.
    setToggleable (true);
    setClickingTogglesState (false);
    qv::setControlParameterIndex (*this, parameter);
    onClick = [this]
    {
        // Writes the opposite of the stored value and leaves the button alone; the callback below
        // changes the look once the parameter has moved.
        if (attachment != nullptr)
            attachment->setValueAsCompleteGesture (on ? 0.0f : 1.0f);
    };

    attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this, onChange] (float v)
    {
        on = v > 0.5f;
        setToggleState (on, juce::dontSendNotification);
        if (onChange)
            onChange();
    }, state.undoManager);
    attachment->sendInitialUpdate();
}

//==============================================================================
void TarnfellEditor::UnitGrip::mouseDown (const juce::MouseEvent&)
{
    if (onGrab)
        onGrab();
}

void TarnfellEditor::UnitGrip::mouseDrag (const juce::MouseEvent& e)
{
    // The offset is counted from the press, not from the last event, so the receiver must not add
    // offsets up.
    if (onDrag)
        onDrag (e.getOffsetFromDragStart().toFloat());
}

void TarnfellEditor::UnitGrip::mouseUp (const juce::MouseEvent&)
{
    if (onDrop)
        onDrop();
}

//==============================================================================
// A lost mouse-up (a broken grab, a window unmapped mid-drag) must not leave the grip captured for good.
bool TarnfellEditor::MicGrip::holderIsGone (int pressingSource) const
{
    // A new press from the pointer that is recorded as holding the grip means its release never
    // arrived.
    if (pressingSource == dragSource)
        return true;
    auto* holder = juce::Desktop::getInstance().getMouseSource (dragSource);
    return holder == nullptr || ! holder->isDragging();
}

// The source is cleared before onDrop runs. If onDrop hides the grip, visibilityChanged then finds
// no drag and does not drop twice.
void TarnfellEditor::MicGrip::release()
{
    dragSource = -1;
    if (onDrop)
        onDrop();
}

void TarnfellEditor::MicGrip::mouseDown (const juce::MouseEvent& e)
{
    const int source = e.source.getIndex();
    // While pointer 0 is still dragging, a press by pointer 1 is ignored. If pointer 0 is gone,
    // its drag is dropped first, so each onGrab has its onDrop before the next begins.
    if (dragSource >= 0)
    {
        if (! holderIsGone (source))
            return;
        release();
    }

    dragSource = source;
    if (onGrab)
        onGrab();
}

void TarnfellEditor::MicGrip::mouseDrag (const juce::MouseEvent& e)
{
    // Ignores other pointers, and also the rest of a drag already ended by hiding the grip, when
    // the source is -1.
    if (e.source.getIndex() != dragSource || dragSource < 0)
        return;
    if (onDrag)
        onDrag (e.getOffsetFromDragStart().toFloat());
}

void TarnfellEditor::MicGrip::mouseUp (const juce::MouseEvent& e)
{
    if (e.source.getIndex() != dragSource || dragSource < 0)
        return;
    release();
}

bool TarnfellEditor::MicGrip::hitTest (int x, int y)
{
    if (! onHitTest)
        return true;
    // The callback gets the point in the parent's coordinates: with the grip at x 300, a local x
    // of 12 arrives as 312. Without a callback the whole rectangle can be hit.
    return onHitTest ({ (float) (x + getX()), (float) (y + getY()) });
}

void TarnfellEditor::MicGrip::visibilityChanged()
{
    juce::Button::visibilityChanged();
    // Hiding the grip during a drag ends the drag, so it does not come back still held.
    if (! isVisible() && dragSource >= 0)
        release();
}

bool TarnfellEditor::LeverKnob::hitTest (int x, int y)
{
    // Without a custom shape the knob's own test applies; otherwise the function gets parent
    // coordinates, as in MicGrip.
    if (! hitTestFunction)
        return qv::Knob::hitTest (x, y);
    return hitTestFunction ({ (float) (x + getX()), (float) (y + getY()) });
}
