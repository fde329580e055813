/*
 * Runs the save, new folder, rename and delete steps of the preset browser, with step telling
 * which one is open. openStep prepares the name field and the focus, confirmStep passes control to
 * the handler for the step, and cancelStep leaves it. A handler that fails keeps a step open for
 * another try; one that succeeds rebuilds the rows before focus moves. Save can turn into Replace,
 * or make a detour through New folder, with returnToSave, keptName and chosenFolder carrying the
 * unfinished save.
 */
#include "presets/PresetBrowser.h"

#include "processor/TarnfellProcessor.h"

namespace tf
{
namespace
{
const char* const fieldDescription = "Type a name, then press Enter or OK";
const char* const fieldHelp = "Type the name. Enter confirms; Escape leaves this step without changing anything. "
                              "Names are shown in capitals.";

const char* stepName (PresetBrowser::Step s)
{
    switch (s)
    {
        case PresetBrowser::Step::Save:         return "Save";
        case PresetBrowser::Step::NewFolder:    return "New folder";
        case PresetBrowser::Step::Rename:       return "Rename";
        case PresetBrowser::Step::Delete:       return "Delete";
        case PresetBrowser::Step::Replace:      return "Replace";
        case PresetBrowser::Step::None:         break;
    }
    return "";
}
} // namespace

void PresetBrowser::setMessage (const juce::String& text)
{
    message = text;
    repaint();
    if (text.isNotEmpty())
        announce (text);
}

void PresetBrowser::openStep (Step s)
{
    const auto userLoaded = loaded.name.isNotEmpty() && loaded.user;
    // Both steps act on the loaded preset's own file, so with a factory preset or none loaded
    // nothing opens.
    if ((s == Step::Rename || s == Step::Delete) && ! userLoaded)
        return;

    step = s;
    message.clear();
    nameField->setTitle (s == Step::NewFolder ? "Folder name" : s == Step::Rename ? "New name" : "Preset name");
    nameField->setDescription (fieldDescription);
    nameField->setHelpText (fieldHelp);

    if (s == Step::Save)
    {
        // On the way back from New folder the chosen folder is kept. Otherwise it is the loaded
        // preset's folder, else the open one, else the first choice; factory folders and the loose
        // row are passed over.
        if (! (returnToSave && chosenFolder.isNotEmpty()))
        {
            const auto openIndex = rowIndexForKey (openFolderKey);
            if (loaded.user && ! loaded.loose && loaded.name.isNotEmpty())
                chosenFolder = loaded.folder;
            else if (openIndex >= 0 && rows[(size_t) openIndex].user && ! rows[(size_t) openIndex].loose)
                chosenFolder = rows[(size_t) openIndex].name;
            else
                chosenFolder = userFolderChoices()[0];
        }
        nameField->maxLength = 60;
        nameField->setText (returnToSave ? keptName : loaded.name, true);
        // Cleared only after both reads above. The New folder branch leaves it set, so that
        // confirming or cancelling there finds the way back to Save.
        returnToSave = false;
    }
    else if (s == Step::NewFolder)
    {
        nameField->maxLength = 40;
        nameField->setText ({}, false);
    }
    else if (s == Step::Rename)
    {
        nameField->maxLength = 60;
        nameField->setText (loaded.name, true);
    }

    caretVisible = true;
    startTimerHz (2);
    layoutButtons();
    repaint();

    // Delete takes no text, and with Cancel focused a stray key that presses the focused button
    // deletes nothing.
    if (s == Step::Delete)
    {
        if (cancelButton->isShowing())
            cancelButton->grabKeyboardFocus();
    }
    else if (nameField->isShowing())
        nameField->grabKeyboardFocus();

    announce (juce::String (stepName (s)) + " step opened");
}

void PresetBrowser::cancelStep()
{
    // returnToSave must still be set when openStep runs, or Save would open with the loaded
    // preset's name instead of keptName.
    if (returnToSave && step == Step::NewFolder)
    {
        step = Step::None;
        message.clear();
        stopTimer();
        openStep (Step::Save);
        return;
    }

    step = Step::None;
    message.clear();
    stopTimer();
    returnToSave = false;
    keptName.clear();
    layoutButtons();
    repaint();
    focusDefault();
}

void PresetBrowser::confirmStep()
{
    switch (step)
    {
        case Step::Save:
        case Step::Replace:     return confirmSave();
        case Step::NewFolder:   return confirmNewFolder();
        case Step::Rename:      return confirmRename();
        case Step::Delete:      return confirmDelete();
        case Step::None:        break;
    }
}

void PresetBrowser::confirmSave()
{
    const auto name = TarnfellProcessor::sanitisePresetName (nameField->text);
    if (name.isEmpty())
        return setMessage ("TYPE A NAME");

    const auto folderListed = std::any_of (rows.begin(), rows.end(), [this] (const FolderRow& r) {
        return r.user && ! r.loose && r.name.equalsIgnoreCase (chosenFolder);
    });
    // The chosen folder may not exist yet, as with MY TONES from userFolderChoices on a first
    // save.
    if (! folderListed && ! processor.createUserFolder (chosenFolder))
        return setMessage ("THAT FOLDER NAME WILL NOT DO");

    // The first confirm finds the file and only asks; the second arrives with step at Replace,
    // passes this test and overwrites.
    if (step == Step::Save && processor.presetFile (name, chosenFolder).existsAsFile())
    {
        step = Step::Replace;
        message = "ALREADY IN " + chosenFolder;
        layoutButtons();
        repaint();
        if (okButton->isShowing())
            okButton->grabKeyboardFocus();
        return;
    }

    if (! processor.savePreset (name, chosenFolder))
    {
        // Back to Save, so the next confirm looks for an existing file again instead of
        // overwriting at once.
        step = Step::Save;
        setMessage ("COULD NOT SAVE");
        layoutButtons();
        return;
    }

    // Keys are compared with case, so the directory's own spelling counts: with "Tones" listed and
    // "TONES" chosen, only "u:Tones" finds the row.
    const auto folder = processor.userFolderDirectory (chosenFolder).getFileName();
    loaded = { folder, name, true, false };
    copyIdentity();
    endStepQuietly();
    returnToSave = false;
    rebuildRows();
    openFolderKey = lastFolderKey = "u:" + folder;
    revealLoadedPreset();
    refreshList();
    const auto r = rowIndexForKey (openFolderKey);
    focusSlot (Slot::presetLine, openFolderKey, r >= 0 ? rows[(size_t) r].presets.indexOf (name) : -1);
}

void PresetBrowser::confirmNewFolder()
{
    const auto name = TarnfellProcessor::sanitiseFolderName (nameField->text);
    if (name.isEmpty())
        return setMessage ("TYPE A FOLDER NAME");
    if (! processor.createUserFolder (name))
        return setMessage ("THAT NAME IS TAKEN");

    rebuildRows();
    // While returnToSave is set, openStep keeps a chosenFolder that is not empty, so Save comes
    // back with the new folder chosen.
    chosenFolder = name;
    step = Step::None;
    if (returnToSave)
        return openStep (Step::Save);

    stopTimer();
    openFolderKey = lastFolderKey = "u:" + name;
    presetScroll = 0;
    refreshList();
    focusSlot (Slot::folderLine, openFolderKey, -1);
}

// The loaded preset's name when it names its own file: a listed name that the cleaning would change stands for
// another file, which no step may touch instead.
bool PresetBrowser::loadedNameIsItsFile() const
{
    return TarnfellProcessor::sanitisePresetName (loaded.name) == loaded.name;
}

void PresetBrowser::confirmRename()
{
    const auto name = TarnfellProcessor::sanitisePresetName (nameField->text);
    const auto r = rowIndexForKey (loadedRowKey());
    if (name.isEmpty() || r < 0)
        return setMessage ("TYPE A NAME");

    const auto& row = rows[(size_t) r];
    if (! loadedNameIsItsFile() || ! processor.renamePreset (loaded.name, name, row.loose ? juce::String() : row.name))
        return setMessage ("THAT NAME IS TAKEN");

    // Must come before rebuildRows, which would miss the old name in the new list and empty
    // loaded. row refers into the rows replaced there, and the new name may sort elsewhere, so
    // both indices are looked up again below.
    loaded.name = name;
    copyIdentity();
    endStepQuietly();
    rebuildRows();
    revealLoadedPreset();
    refreshList();
    const auto key = loadedRowKey();
    const auto at = rowIndexForKey (key);
    focusSlot (Slot::presetLine, key, at >= 0 ? rows[(size_t) at].presets.indexOf (name) : -1);
}

void PresetBrowser::confirmDelete()
{
    const auto r = rowIndexForKey (loadedRowKey());
    // Without a row there is no listed file to delete, and only the loaded state is emptied.
    if (r >= 0)
    {
        const auto& row = rows[(size_t) r];
        // A delete the disk refused keeps the preset loaded and the step open: it is no success.
        if (! loadedNameIsItsFile() || ! processor.deletePreset (loaded.name, row.loose ? juce::String() : row.name))
            return;
    }

    loaded = {};
    copyIdentity();
    endStepQuietly();
    rebuildRows();
    focusDefault();
}

} // namespace tf
