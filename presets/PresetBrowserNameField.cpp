/*
 * A single-line name editor that holds only the text, a caret index and a flag for everything
 * being selected; the browser paints it. Keys, pasted text and accessibility input all pass
 * through the same filter and length limit. Edits keep the caret between 0 and the text length and
 * end in one report to onChange and to the accessibility handler.
 */
#include "presets/PresetBrowser.h"

namespace tf
{
namespace
{
juce::String withoutLineBreaksOrTabs (const juce::String& s)
{
    return s.removeCharacters ("\r\n\t");
}
} // namespace

PresetBrowser::NameField::NameField()
{
    setTitle ("Name");
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::IBeamCursor);
}

// Returning true consumes the key; false lets JUCE offer it to the parent. Branches that fall out
// of the chain share the changed() call at the end, and those that report for themselves return
// early.
bool PresetBrowser::NameField::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto length = text.length();

    // With everything selected, one press empties the field. Otherwise the character before the
    // caret goes, and at caret 0 the text stays as it is.
    if (code == juce::KeyPress::backspaceKey)
    {
        if (allSelected)
            setWholeText ({});
        else if (caret > 0)
        {
            text = text.substring (0, caret - 1) + text.substring (caret);
            --caret;
        }
    }
    else if (code == juce::KeyPress::deleteKey)
    {
        if (allSelected)
            setWholeText ({});
        else if (caret < length)
            text = text.substring (0, caret) + text.substring (caret + 1);
    }
    else if (code == juce::KeyPress::homeKey)       { allSelected = false; caret = 0; }
    else if (code == juce::KeyPress::endKey)        { allSelected = false; caret = length; }
    else if (code == juce::KeyPress::leftKey)       { allSelected = false; caret = juce::jmax (caret - 1, 0); }
    else if (code == juce::KeyPress::rightKey)      { allSelected = false; caret = juce::jmin (caret + 1, length); }
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
        return true;
    else if (code == juce::KeyPress::returnKey)
    {
        // Return is consumed even without a handler.
        if (onReturn)
            onReturn();
        return true;
    }
    else if (code == juce::KeyPress::tabKey || code == juce::KeyPress::escapeKey)
        return false;
    else if (key == juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0))
        allSelected = text.isNotEmpty();
    else if (key == juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0))
    {
        // insertText() already reports the change, so returning here avoids a second report.
        insertText (juce::SystemClipboard::getTextFromClipboard());
        return true;
    }
    else
    {
        // Checked before the character test, so an unhandled shortcut is passed on and not typed
        // as a letter.
        if (key.getModifiers().isCommandDown())
            return false;
        const auto c = key.getTextCharacter();
        // Leaves out control characters, including delete (127).
        if (c >= 32 && c != 127)
        {
            insertText (juce::String::charToString (c));
            return true;
        }
    }

    changed();
    return true;
}

// Typing or pasting replaces a full selection, even if nothing is left of the new text after
// filtering.
void PresetBrowser::NameField::insertText (const juce::String& s)
{
    if (allSelected)
        setWholeText ({});

    const auto clean = withoutLineBreaksOrTabs (s);
    // The limit cuts the end of the combined text. With a limit of 5, "XYZ" inserted at caret 2 of
    // "ABCD" gives "ABXYZCD", cut to "ABXYZ" with the caret at 5.
    text = (text.substring (0, caret) + clean + text.substring (caret)).substring (0, maxLength);
    caret = juce::jmin (caret + clean.length(), text.length());
    changed();
}

// Replaces the whole text from code and puts the caret at its end. An empty text is never marked
// as selected. onChange fires here too, just as for typing.
void PresetBrowser::NameField::setText (const juce::String& s, bool select)
{
    text = withoutLineBreaksOrTabs (s).substring (0, maxLength);
    caret = text.length();
    allSelected = select && text.isNotEmpty();
    if (onChange)
        onChange();
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

// Neither filters nor reports; callers do that. The caret goes to 0, which is right for the empty
// text it is given here.
void PresetBrowser::NameField::setWholeText (const juce::String& s)
{
    text = s;
    caret = 0;
    allSelected = false;
}

void PresetBrowser::NameField::changed()
{
    if (onChange)
        onChange();
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

// The parent draws the caret and depends on the focus to do so, so it is the one to repaint.
void PresetBrowser::NameField::focusGained (FocusChangeType)
{
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void PresetBrowser::NameField::focusLost (FocusChangeType)
{
    if (auto* parent = getParentComponent())
        parent->repaint();
}

std::unique_ptr<juce::AccessibilityHandler> PresetBrowser::NameField::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::editableText,
                                                         juce::AccessibilityActions(),
                                                         juce::AccessibilityHandler::Interfaces { std::unique_ptr<juce::AccessibilityValueInterface> (new Value (*this)) });
}

juce::String PresetBrowser::NameField::Value::getCurrentValueAsString() const
{
    return field.text;
}

// Text set by assistive software gets the same filter and limit as typed text, and drops any
// selection.
void PresetBrowser::NameField::Value::setValueAsString (const juce::String& s)
{
    field.text = withoutLineBreaksOrTabs (s).substring (0, field.maxLength);
    field.caret = field.text.length();
    field.allSelected = false;
    field.changed();
}

} // namespace tf
