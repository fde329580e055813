/*
 * Builds the panel's controls, turns clicks, wheel turns and keys into panel actions, and follows
 * the processor's current preset. The constructor wires the controls to the step, open and close
 * methods, then registers as a change listener; later changes arrive in changeListenerCallback,
 * which syncs first and rebuilds rows only while the panel is open. Layout and input share
 * designArea and designScale: toPixelBounds maps design units to component pixels for hit tests,
 * and toDesign maps pointer positions back.
 */
#include "presets/PresetBrowser.h"

#include "framework/Skin.h"
#include "processor/TarnfellProcessor.h"

#include <cmath>

namespace tf
{
namespace
{
// In design units. The right edge is 1122 + 30 = 1152, flush with the design's width.
const juce::Rectangle<float> tabFallback { 1122.0f, 96.0f, 30.0f, 150.0f };

struct StepKeyText
{
    const char* name;
    const char* description;
    const char* help;
};

// The order is fixed: the constructor makes one key per entry and then wires the clicks by index,
// 0 to 3. Moving an entry would put its texts on another key's action.
const StepKeyText stepKeyTexts[] = {
    { "Save preset", "Saves the sound as a preset in one of your folders",
      "Opens the save step: type a name, pick one of your folders, then OK. A factory preset is saved as a copy. "
      "Asks once before it replaces a preset of the same name." },
    { "New folder", "Makes a new folder of your own", "Opens a step to name a new folder for your presets." },
    { "Rename preset", "Renames the selected preset of yours",
      "Opens a step to rename the selected preset. Only your own presets can be renamed." },
    { "Delete preset", "Deletes the selected preset of yours",
      "Asks once, then deletes the selected preset. Only your own presets can be deleted." },
};

// Clamps before the cast, because converting an out-of-range double to int is undefined. The cast
// cuts toward zero, so fractions must be floored or ceiled by the caller first.
int saturate (double v) noexcept
{
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), v);
}
} // namespace

PresetBrowser::PresetBrowser (TarnfellProcessor& p, const qv::Skin& s)
    : processor (p), skin (s)
{
    glyphFont = std::make_unique<GlyphFont>();

    setTitle ("Preset browser");
    setDescription ("Presets: folders and the presets in them. Opens from the PRESETS tab on the right edge.");
    setFocusContainerType (juce::Component::FocusContainerType::focusContainer);
    // The browser takes no focus itself. Keys reach its keyPressed when the focused child leaves
    // them unused and JUCE passes them up to the parent.
    setWantsKeyboardFocus (false);

    // Asked at paint time through Button::artScale, so the scale fits the graphics context being
    // drawn to.
    auto pixelScale = [this] (juce::Graphics& g) { return skin.getPixelScale (g); };

    tabButton = std::make_unique<Button> ("Presets");
    tabButton->art = skin.findImage ("presetsTab");
    tabButton->artScale = pixelScale;
    tabButton->onClick = [this] { if (isOpen) close(); else open(); };
    addAndMakeVisible (*tabButton);

    widthButton = std::make_unique<Button> ("Wider");
    widthButton->artScale = pixelScale;
    widthButton->onClick = [this] { toggleWide(); };
    addChildComponent (*widthButton);

    for (const auto& texts : stepKeyTexts)
    {
        auto* key = stepButtons.add (new Button (texts.name));
        key->setDescription (texts.description);
        key->setHelpText (texts.help);
        addChildComponent (*key);
    }
    // Each step key has two roles: it opens its step, or confirms it when that step is already
    // open. Replace belongs to Save, so the same key also answers the replace question.
    stepButtons[0]->onClick = [this] {
        if (step == Step::Save || step == Step::Replace) confirmStep(); else openStep (Step::Save);
    };
    stepButtons[1]->onClick = [this] {
        if (step == Step::NewFolder)
            return confirmStep();
        if (step == Step::Save)
        {
            // Going from Save to New folder puts the typed name aside while nameField still holds
            // it. Both members must be set before openStep changes the step.
            keptName = nameField->text;
            returnToSave = true;
        }
        openStep (Step::NewFolder);
    };
    stepButtons[2]->onClick = [this] { if (step == Step::Rename) confirmStep(); else openStep (Step::Rename); };
    stepButtons[3]->onClick = [this] { if (step == Step::Delete) confirmStep(); else openStep (Step::Delete); };

    nameField = std::make_unique<NameField>();
    nameField->onReturn = [this] { confirmStep(); };
    nameField->onChange = [this] { repaint(); };
    addChildComponent (*nameField);

    okButton = std::make_unique<Button> ("OK");
    okButton->onClick = [this] { confirmStep(); };
    addChildComponent (*okButton);

    cancelButton = std::make_unique<Button> ("Cancel");
    cancelButton->setDescription ("Leaves this step without changing anything");
    cancelButton->setHelpText ("Closes the step; nothing is saved or changed.");
    cancelButton->onClick = [this] { cancelStep(); };
    addChildComponent (*cancelButton);

    processor.addChangeListener (this);

    // Takes over the preset that is already current, since a change message comes only with a
    // later change. With an empty name, loaded keeps its defaults.
    lastSeenName = readIdentityName();
    lastSeenFolder = readIdentityFolder();
    if (lastSeenName.isNotEmpty())
    {
        const auto factory = readIdentityFactory();
        // Loose means a user preset without a folder: factory false with folder "" gives user and
        // loose both true, while folder "Bass" gives loose false. A factory preset is never loose
        // here.
        loaded = { lastSeenFolder, lastSeenName, ! factory, ! factory && lastSeenFolder.isEmpty() };
    }
}

PresetBrowser::~PresetBrowser()
{
    // The broadcaster keeps a plain pointer to its listener, so it must be dropped before this
    // object goes.
    processor.removeChangeListener (this);
    stopTimer();
}

juce::String PresetBrowser::readIdentityName() const
{
    return processor.currentPresetName();
}

juce::String PresetBrowser::readIdentityFolder() const
{
    return processor.currentPresetFolder();
}

bool PresetBrowser::readIdentityFactory() const
{
    return processor.currentPresetFactory();
}

void PresetBrowser::copyIdentity()
{
    lastSeenName = readIdentityName();
    lastSeenFolder = readIdentityFolder();
}

// The scale must be above zero, as toDesign divides by it.
void PresetBrowser::setDesignArea (juce::Rectangle<float> area, float scale)
{
    designArea = area;
    designScale = scale;
    layoutButtons();
}

juce::Rectangle<int> PresetBrowser::toPixelBounds (juce::Rectangle<float> r) const
{
    const double s = designScale;
    const double x0 = designArea.getX() + r.getX() * s;
    const double y0 = designArea.getY() + r.getY() * s;
    const auto left = saturate (std::floor (x0));
    const auto top = saturate (std::floor (y0));
    const auto right = saturate (std::ceil (x0 + r.getWidth() * s));
    const auto bottom = saturate (std::ceil (y0 + r.getHeight() * s));
    // Subtracts as doubles, since the difference of two saturated edges may not fit an int.
    return { left, top, saturate ((double) right - left), saturate ((double) bottom - top) };
}

juce::Rectangle<float> PresetBrowser::tabArtRect() const
{
    return skin.description.getRect ("presetsTab", tabFallback);
}

juce::Point<float> PresetBrowser::toDesign (juce::Point<float> p) const noexcept
{
    return { (p.x - designArea.getX()) / designScale, (p.y - designArea.getY()) / designScale };
}

// JUCE asks this before it looks at the children. While closed, only the tab counts and other
// clicks fall through to what lies beneath; while open, the whole area is taken so that mouseDown
// sees clicks beside the panel.
bool PresetBrowser::hitTest (int x, int y)
{
    if (hidden)
        return false;
    if (isOpen)
        return true;
    return toPixelBounds (tabArtRect()).contains (x, y);
}

void PresetBrowser::mouseDown (const juce::MouseEvent& e)
{
    if (! isOpen)
        return;
    const auto p = toDesign (e.position);
    if (panelBounds.contains (p))
        return;
    auto openTab = tabArtRect();
    // The open tab sits against the panel's left edge: with the panel at x 800 and a width of 30
    // it spans 770 to 800. A press there must not close the panel from here.
    openTab.setX (panelBounds.getX() - openTab.getWidth());
    if (openTab.contains (p))
        return;
    close();
}

void PresetBrowser::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isOpen)
        return;
    const auto p = toDesign (e.position);
    if (! panelBounds.contains (p))
        return;

    // Small movements still scroll one line: 0.1 gives 0.3, rounds to 0 and is raised to 1, while
    // 0.5 gives 1.5 and rounds to 2.
    const auto n = juce::jmax (1, (int) std::nearbyint (std::abs (wheel.deltaY) * 3.0));
    const auto move = wheel.deltaY > 0 ? -n : n;

    // The wide form scrolls folders only over the first column. Otherwise the presets scroll if
    // they can, and the narrow form falls back to moving the folder list.
    if (wide != 0 && columnBounds[0].contains (p))
    {
        const auto before = folderScroll;
        folderScroll += move;
        rebuildSlots();
        // Compared after rebuildSlots, so an offset that ends where it began skips the refresh.
        if (folderScroll != before)
            refreshList();
    }
    else if (presetScrollable)
        scrollPresets (move);
    else if (wide == 0)
    {
        folderScroll = juce::jmax (0, folderScroll + move);
        refreshList();
    }
}

// Returns false while closed and for keys it has no use for, so JUCE can offer them elsewhere.
// Escape leaves an open step first; the panel closes on the next press.
bool PresetBrowser::keyPressed (const juce::KeyPress& key)
{
    if (! isOpen)
        return false;

    // A page keeps one line of the old view: 10 lines move by 9. With 0 or 1 lines it still moves
    // by 1.
    const auto pageStep = juce::jmax (presetLines - 1, 1);
    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
    {
        if (step != Step::None)
            cancelStep();
        else
            close();
    }
    else if (code == juce::KeyPress::pageUpKey)     scrollPresets (-pageStep);
    else if (code == juce::KeyPress::pageDownKey)   scrollPresets (pageStep);
    else if (code == juce::KeyPress::leftKey)       moveFocus (-1, true);
    else if (code == juce::KeyPress::upKey)         moveFocus (-1, false);
    else if (code == juce::KeyPress::rightKey)      moveFocus (1, true);
    else if (code == juce::KeyPress::downKey)       moveFocus (1, false);
    else
        return false;
    return true;
}

void PresetBrowser::resized()
{
    layoutButtons();
}

std::unique_ptr<juce::AccessibilityHandler> PresetBrowser::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::group);
}

void PresetBrowser::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Runs while closed too, so that loaded stays current, and before rebuildRows, so that the
    // rows are built from the new state.
    syncLoadedPreset();
    if (isOpen)
        rebuildRows();
}

void PresetBrowser::timerCallback()
{
    caretVisible = ! caretVisible;
    repaint();
}

// Keeps the text even when there is no accessibility handler. The list holds 32 entries; the 33rd
// pushes out the oldest.
void PresetBrowser::announce (const juce::String& text)
{
    announcements.add (text);
    if (announcements.size() > 32)
        announcements.remove (0);
    if (auto* handler = getAccessibilityHandler())
        handler->postAnnouncement (text, juce::AccessibilityHandler::AnnouncementPriority::medium);
}

} // namespace tf

namespace tf
{

// Looks in rows as last built, ignoring case. Loose rows are left out, even if their name matches.
bool PresetBrowser::chosenFolderIsUser() const
{
    return std::any_of (rows.begin(), rows.end(), [this] (const FolderRow& r) {
        return r.user && ! r.loose && r.name.equalsIgnoreCase (chosenFolder);
    });
}

// Matches the exact title and returns the first hit in child order. The browser still owns the
// result.
juce::Component* PresetBrowser::findVisibleChildByTitle (const juce::String& title) const
{
    for (auto* child : getChildren())
        if (child->isVisible() && child->getTitle() == title)
            return child;
    return nullptr;
}

juce::String PresetBrowser::focusedSlotTitle() const
{
    const auto i = focusedSlotIndex();
    return i >= 0 && i < slotButtons.size() ? slotButtons[i]->getTitle() : juce::String();
}

// Checks Button children only, so the name field is not covered. An entry is the name followed by
// the quoted title, such as Cancel "Cancel".
juce::StringArray PresetBrowser::auditAccessibleTexts() const
{
    juce::StringArray missing;
    for (auto* child : getChildren())
        if (child->isVisible() && dynamic_cast<const Button*> (child) != nullptr
            && (child->getTitle().isEmpty() || child->getDescription().isEmpty() || child->getHelpText().isEmpty()))
            missing.add (child->getName() + " \"" + child->getTitle() + "\"");
    return missing;
}

} // namespace tf
