/*
 * Lists the factory and user preset folders as rows, opens one of them, loads presets and moves
 * keyboard focus over the result. Folders are remembered by string keys, since collectRows can
 * shift row numbers when files come or go. A change passes from rows through refreshList to slots,
 * and focus is set last because it is found by searching the slots. loaded describes the current
 * preset: syncLoadedPreset fills it from the identity reads, and rebuildRows empties it once that
 * preset is no longer listed.
 */
#include "presets/PresetBrowser.h"

#include "processor/TarnfellProcessor.h"

namespace tf
{
namespace
{
// Cannot clash with the key of a user folder, even one named LOOSE: sanitiseFolderName drops
// characters below 32, and PresetLibrary::listUserFolders lists only names it leaves unchanged.
const juce::String looseKey = juce::String ("u:") + juce::String::charToString ((juce::juce_wchar) 1);

// The loose row's name is only a label; an empty folder name is what reaches presets lying
// directly in the root.
juce::String rowFolder (const PresetBrowser::FolderRow& row)
{
    return row.loose ? juce::String() : row.name;
}

juce::StringArray presetNames (const juce::Array<juce::File>& files)
{
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getFileNameWithoutExtension());
    return names;
}
} // namespace

std::vector<PresetBrowser::FolderRow> PresetBrowser::collectFactoryRows()
{
    std::vector<FolderRow> result;
    for (const auto& name : TarnfellProcessor::listFactoryFolders())
        result.push_back ({ name, false, false, TarnfellProcessor::listFactoryPresets (name) });
    return result;
}

std::vector<PresetBrowser::FolderRow> PresetBrowser::collectUserRows() const
{
    std::vector<FolderRow> result;
    for (const auto& name : processor.listUserFolders())
        result.push_back ({ name, true, false, presetNames (processor.listUserPresets (name)) });

    auto loose = presetNames (processor.listUserPresets ({}));
    if (! loose.isEmpty())
        result.push_back ({ "LOOSE", true, true, loose });
    return result;
}

std::vector<PresetBrowser::FolderRow> PresetBrowser::collectRows() const
{
    auto result = collectFactoryRows();
    for (auto& row : collectUserRows())
        result.push_back (std::move (row));
    return result;
}

// The prefix keeps folders of the same name apart: "u:Clean" and "f:Clean" are two rows.
juce::String PresetBrowser::rowKey (const FolderRow& row)
{
    if (row.loose)
        return looseKey;
    return (row.user ? "u:" : "f:") + row.name;
}

// Must build keys exactly as rowKey does, or the loaded preset's row is not found. Empty when
// nothing is loaded, which rowIndexForKey turns into -1.
juce::String PresetBrowser::loadedRowKey() const
{
    if (loaded.name.isEmpty())
        return {};
    if (loaded.loose)
        return looseKey;
    return (loaded.user ? "u:" : "f:") + loaded.folder;
}

int PresetBrowser::rowIndexForKey (const juce::String& key) const
{
    if (key.isEmpty())
        return -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rowKey (rows[i]) == key)
            return (int) i;
    return -1;
}

// Never empty, so openStep can take the first entry without a check; confirmSave creates that
// folder if it is not listed.
juce::StringArray PresetBrowser::userFolderChoices() const
{
    juce::StringArray names;
    for (const auto& row : rows)
        if (row.user && ! row.loose)
            names.add (row.name);
    if (names.isEmpty())
        names.add ("MY TONES");
    return names;
}

void PresetBrowser::syncLoadedPreset()
{
    const auto name = readIdentityName();
    const auto folder = readIdentityFolder();
    // An unchanged identity must not overwrite what loaded has become since, for instance after
    // rebuildRows emptied it.
    if (name == lastSeenName && folder == lastSeenFolder)
        return;

    lastSeenName = name;
    lastSeenFolder = folder;
    if (name.isNotEmpty())
    {
        const auto factory = readIdentityFactory();
        loaded = { folder, name, ! factory, ! factory && folder.isEmpty() };
    }
    else
        loaded = {};
}

void PresetBrowser::rebuildRows()
{
    rows = collectRows();
    if (rowIndexForKey (openFolderKey) < 0)
        openFolderKey.clear();
    if (rowIndexForKey (lastFolderKey) < 0)
        lastFolderKey.clear();

    if (loaded.name.isNotEmpty())
    {
        const auto r = rowIndexForKey (loadedRowKey());
        if (r < 0 || ! rows[(size_t) r].presets.contains (loaded.name))
            loaded = {};
    }
    refreshList();
}

void PresetBrowser::refreshList()
{
    updateGeometry();

    // The wide layout shows an open folder whenever there are rows, so one is chosen here: the
    // last one used, else the loaded preset's, else the first. The narrow layout may have all
    // folders closed.
    if (wide != 0 && rowIndexForKey (openFolderKey) < 0 && ! rows.empty())
    {
        int r = -1;
        if (lastFolderKey.isNotEmpty())
        {
            r = rowIndexForKey (lastFolderKey);
            if (r < 0 && loaded.name.isNotEmpty())
                r = rowIndexForKey (loadedRowKey());
        }
        else
            r = rowIndexForKey (loadedRowKey());
        if (r < 0)
            r = 0;
        openFolderKey = rowKey (rows[(size_t) r]);
        presetScroll = 0;
    }

    rebuildSlots();
    layoutButtons();
    repaint();
}

void PresetBrowser::open()
{
    if (isOpen)
        return;
    isOpen = true;
    wide = widePreference;
    step = Step::None;

    syncLoadedPreset();
    // Collected ahead of rebuildRows because the lookup below needs current rows; with the key set
    // first, the first refresh already opens the loaded preset's folder.
    rows = collectRows();
    if (loaded.name.isNotEmpty() && rowIndexForKey (loadedRowKey()) >= 0)
        openFolderKey = loadedRowKey();

    rebuildRows();
    if (onOpen)
        onOpen();
    revealLoadedPreset();
    // revealLoadedPreset may have moved the scroll position, so the list is built once more before
    // it takes focus.
    refreshList();
    focusDefault();
}

void PresetBrowser::close()
{
    if (! isOpen)
        return;
    endStepQuietly();
    returnToSave = false;
    // Cleared before onClose, so a callback that calls close again returns at once.
    isOpen = false;
    layoutButtons();
    repaint();
    if (onClose)
        onClose();
}

void PresetBrowser::endStepQuietly()
{
    step = Step::None;
    stopTimer();
}

void PresetBrowser::toggleWide()
{
    if (! isOpen)
        return;
    wide = widePreference = wide != 0 ? 0 : 1;
    if (onWideChanged)
        onWideChanged (wide != 0);
    if (wide != 0 && rowIndexForKey (openFolderKey) >= 0)
        lastFolderKey = openFolderKey;
    endStepQuietly();
    refreshList();
    focusDefault();
}

void PresetBrowser::setWide (bool shouldBeWide)
{
    // While open, a real change goes through toggleWide, which also tells onWideChanged; while
    // closed, only the preference changes and open picks it up.
    if (isOpen && shouldBeWide != (wide != 0))
        toggleWide();
    else if (! isOpen)
        widePreference = shouldBeWide ? 1 : 0;
}

void PresetBrowser::setHidden (bool shouldBeHidden)
{
    hidden = shouldBeHidden;
    layoutButtons();
    repaint();
}

bool PresetBrowser::escapePressed()
{
    if (! isOpen)
        return false;
    if (step != Step::None)
        cancelStep();
    else
        close();
    return true;
}

void PresetBrowser::revealLoadedPreset()
{
    const auto r = rowIndexForKey (openFolderKey);
    if (r < 0 || loaded.name.isEmpty() || loadedRowKey() != openFolderKey)
        return;
    const auto& row = rows[(size_t) r];
    const auto p = row.presets.indexOf (loaded.name);
    if (p < 0)
        return;

    updateGeometry();
    auto available = visibleLines;
    // The narrow layout stacks folders and presets in one column, so folder rows and the divider
    // between factory and user rows take lines from the presets. With 20 lines, 8 rows and a
    // divider, 11 remain.
    if (wide == 0)
    {
        const auto factoryRows = (int) std::count_if (rows.begin(), rows.end(), [] (const FolderRow& f) { return ! f.user; });
        const auto hasDivider = factoryRows > 0 && factoryRows < (int) rows.size();
        available -= (int) rows.size() + (hasDivider ? 1 : 0);
    }

    const auto n = row.presets.size();
    // Two lines are kept for scrolling up and down. With 11 available and 30 presets the page is
    // 9; preset 20 is out of view from scroll 0, so the scroll becomes 20 - 4 = 16 and presets 16
    // to 24 show. The limit of 30 - 9 = 21 keeps the last page full.
    const auto page = available - 2;
    if (n > available && page > 0)
    {
        if (p < presetScroll || p >= presetScroll + page)
            presetScroll = p - page / 2;
        presetScrollable = true;
        presetLines = page;
        presetCount = n;
        presetScroll = juce::jlimit (0, juce::jmax (0, n - page), presetScroll);
    }
    else
        presetScroll = 0;
}

void PresetBrowser::scrollPresets (int count)
{
    if (! presetScrollable)
        return;
    const auto next = juce::jlimit (0, juce::jmax (0, presetCount - presetLines), presetScroll + count);
    if (next != presetScroll)
    {
        presetScroll = next;
        refreshList();
    }
}

void PresetBrowser::openRow (int index)
{
    if (index < 0 || index >= (int) rows.size())
        return;
    const auto key = rowKey (rows[(size_t) index]);

    // In the narrow layout a second press closes the open folder, but lastFolderKey keeps it, so
    // switching to wide opens it again. In the wide layout it stays open.
    if (wide != 0 || key != openFolderKey)
    {
        openFolderKey = lastFolderKey = key;
        presetScroll = 0;
        revealLoadedPreset();
    }
    else
        openFolderKey.clear();

    refreshList();
    focusSlot (Slot::folderLine, key, -1);
}

void PresetBrowser::loadPreset (int rowIndex, int presetIndex)
{
    if (rowIndex < 0 || rowIndex >= (int) rows.size())
        return;
    const auto row = rows[(size_t) rowIndex];
    if (presetIndex < 0 || presetIndex >= row.presets.size())
        return;

    if (step != Step::None)
    {
        endStepQuietly();
        returnToSave = false;
    }

    const auto name = row.presets[presetIndex];
    bool ok = false;
    if (row.user)
    {
        // A listed name that the cleaning would change names another file on disk; never load that one instead.
        if (TarnfellProcessor::sanitisePresetName (name) == name)
        {
            const auto file = processor.presetFile (name, rowFolder (row));
            ok = file != juce::File() && processor.loadPresetFile (file);
        }
    }
    else
        ok = processor.loadFactoryPreset (row.name, name);

    if (! ok)
    {
        // The file may have gone, so the rows are read again; the preset loaded before stays
        // loaded if it is still listed.
        rebuildRows();
        return;
    }

    loaded = { rowFolder (row), name, row.user, row.loose };
    copyIdentity();
    refreshList();
    focusSlot (Slot::presetLine, rowKey (row), presetIndex);
}

//======================================================================================================================
void PresetBrowser::focusSlotIndex (int index)
{
    if (index < 0 || index >= slotButtons.size())
        return;
    // Remembered even when the button is not showing and cannot take focus, so that
    // focusedSlotIndex can fall back on it.
    focusedSlot = index;
    auto* button = slotButtons[index];
    if (button->isShowing())
        button->grabKeyboardFocus();
}

// A presetIndex of -1 accepts any slot of that kind in the row. Call it after refreshList, as
// slots hold row numbers; without a visible match focus stays where it is.
void PresetBrowser::focusSlot (int kind, const juce::String& key, int presetIndex)
{
    const auto r = rowIndexForKey (key);
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const auto& s = slots[i];
        if (s.kind == kind && s.row == r && (presetIndex == -1 || s.preset == presetIndex)
            && slotButtons[(int) i]->isVisible())
            return focusSlotIndex ((int) i);
    }
}

int PresetBrowser::focusedSlotIndex() const
{
    for (int i = 0; i < slotButtons.size(); ++i)
        if (slotButtons[i]->hasKeyboardFocus (false))
            return i;
    return focusedSlot < (int) slots.size() ? focusedSlot : -1;
}

void PresetBrowser::focusDefault()
{
    if (! isOpen)
        return;
    const auto shown = [this] (size_t i) { return (int) i < slotButtons.size() && slotButtons[(int) i]->isVisible(); };

    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].kind == Slot::presetLine && slots[i].current && shown (i))
            return focusSlotIndex ((int) i);
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].kind == Slot::folderLine && slots[i].current && shown (i))
            return focusSlotIndex ((int) i);
    for (size_t i = 0; i < slots.size(); ++i)
        if (shown (i))
            return focusSlotIndex ((int) i);
}

void PresetBrowser::moveFocus (int delta, bool horizontal)
{
    const auto from = focusedSlotIndex();
    if (slots.empty() || from < 0)
        return focusDefault();

    const auto focused = slots[(size_t) from];
    const auto shown = [this] (size_t i) { return (int) i < slotButtons.size() && slotButtons[(int) i]->isVisible(); };

    if (horizontal && wide != 0)
    {
        // Column 1 holds the presets, column 0 the folders. Moving right picks the current preset,
        // else the first visible one; moving left picks only the current folder.
        const auto target = delta > 0 ? 1 : 0;
        if (focused.column == target)
            return;
        int firstPreset = -1;
        for (size_t i = 0; i < slots.size(); ++i)
        {
            const auto& s = slots[i];
            if (s.column != target || ! shown (i))
                continue;
            if (target == 1 && s.kind == Slot::presetLine)
            {
                if (s.current)
                    return focusSlotIndex ((int) i);
                if (firstPreset < 0)
                    firstPreset = (int) i;
            }
            if (target == 0 && s.kind == Slot::folderLine && s.current)
                return focusSlotIndex ((int) i);
        }
        if (firstPreset >= 0)
            focusSlotIndex (firstPreset);
        return;
    }

    if (horizontal)
    {
        // Left closes an open folder and right opens a closed one. The other two cases must be
        // kept out, because openRow toggles.
        if (focused.kind == Slot::folderLine && (delta < 0) == focused.open)
            openRow (focused.row);
        return;
    }

    // delta counts places in this list, not slot numbers, so hidden slots and dividers are stepped
    // over: with 0, 1 and 3 listed, one down from 1 lands on 3.
    std::vector<int> candidates;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].column == focused.column && slots[i].kind != Slot::dividerLine && shown (i))
            candidates.push_back ((int) i);

    const auto at = std::find (candidates.begin(), candidates.end(), from);
    if (at == candidates.end())
        return;
    const auto to = (int) (at - candidates.begin()) + delta;
    if (to < 0 || to >= (int) candidates.size())
        return;

    const auto& target = slots[(size_t) candidates[(size_t) to]];
    // Stepping from a preset onto a scroll line scrolls instead while there is more to show: with
    // 30 presets and 9 lines, downwards until presetScroll is 21. Focus keeps its slot number
    // while the presets move under it. target refers into slots, so it must not be read after the
    // refresh.
    if (presetScrollable && focused.kind == Slot::presetLine
        && ((target.kind == Slot::scrollDownLine && presetScroll < presetCount - presetLines)
            || (target.kind == Slot::scrollUpLine && presetScroll > 0)))
    {
        scrollPresets (delta);
        return focusSlotIndex (from);
    }
    focusSlotIndex (candidates[(size_t) to]);
}

} // namespace tf
