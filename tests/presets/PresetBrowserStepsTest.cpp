/*
 * Walks the browser's Save, New Folder, Rename, Delete and Replace steps against real files and
 * checks both the disk and the browser afterwards. A step is opened by its key or by openStep, the
 * name is typed into the shared name field, and confirmStep, OK or the same key again carries it
 * out. Success ends the step or returns to the Save it came from; a refusal keeps it open, in most
 * cases with a message. Many tests break the disk on purpose between opening and confirming,
 * because confirming has to cope with what is there at that moment.
 */
#include "BrowserTestSupport.h"

using Step = tf::PresetBrowser::Step;
using Slot = tf::PresetBrowser::Slot;

namespace
{
juce::StringArray namesIn (const juce::File& dir)
{
    juce::StringArray names;
    // Files and folders are both listed, so a leftover or unwanted entry shows up in the
    // comparison, unless it is hidden. The order of the search is not fixed, hence the
    // case-sensitive sort.
    for (const auto& f : dir.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
        names.add (f.getFileName());
    names.sort (false);
    return names;
}

struct Steps : BrowserFixture
{
    // A step may open with a name already filled in. Marking it all selected makes insertText
    // replace it, and an empty text then clears the field.
    void type (const juce::String& text)
    {
        auto& field = browser.getNameField();
        field.allSelected = true;
        field.insertText (text);
    }
};
} // namespace

TEST_F (Steps, SaveIntoAnEmptyLibraryMakesMyTonesThenAsksBeforeReplacing)
{
    browser.open();
    browser.getStepButton (0).onClick();
    ASSERT_EQ (browser.getStep(), Step::Save);
    EXPECT_EQ (browser.getChosenFolder(), "MY TONES");
    EXPECT_FALSE (browser.chosenFolderIsUser()) << "offered, not made yet";
    EXPECT_NE (browser.findVisibleChildByTitle ("Preset name"), nullptr);
    EXPECT_EQ (browser.findVisibleChildByTitle ("Delete preset"), nullptr);
    EXPECT_EQ (browser.getNameField().maxLength, 60);
    EXPECT_EQ (browser.getNameField().getTitle(), "Preset name");
    EXPECT_TRUE (browser.announcements.contains ("Save step opened"));

    // Outer spaces and the trailing dot are cleaned away before the file name is made, leaving
    // "First light".
    type ("  First light. ");
    browser.confirmStep();
    EXPECT_EQ (browser.getStep(), Step::None);
    EXPECT_TRUE (root.root().getChildFile ("MY TONES/First light.tarnfell").existsAsFile());
    EXPECT_EQ (identityOf (processor), (PresetIdentity { "First light", "MY TONES", false }));
    EXPECT_EQ (browser.getLoaded().folder, "MY TONES");
    EXPECT_TRUE (browser.chosenFolderIsUser());
    EXPECT_EQ (browser.getOpenFolderKey(), "u:MY TONES");
    EXPECT_TRUE (browser.getSlots()[(size_t) slotOf (Slot::presetLine, rowOf ("MY TONES"), 0)].current);
    EXPECT_FALSE (browser.isTimerRunning());

    // A changed value makes the second save differ from the first, so the 7.5 read back at the end
    // proves that the file was really replaced.
    setValue (processor, "gain", 7.5f);
    browser.getStepButton (0).onClick();
    EXPECT_EQ (browser.getNameField().text, "First light");
    browser.getStepButton (0).onClick();        // the Save key confirms an open Save step
    EXPECT_EQ (browser.getStep(), Step::Replace);
    EXPECT_EQ (browser.getMessage(), "ALREADY IN MY TONES");
    EXPECT_FALSE (browser.announcements.contains ("ALREADY IN MY TONES")) << "OK's own texts say it";
    EXPECT_DOUBLE_EQ (processor.presetFile ("First light", "MY TONES").getSize() > 0, true);

    browser.getOkButton().onClick();
    EXPECT_EQ (browser.getStep(), Step::None);
    // Replacing must leave one file in the folder, with no second copy or temporary file beside
    // it.
    EXPECT_EQ (namesIn (root.root().getChildFile ("MY TONES")), juce::StringArray ("First light.tarnfell"));
    auto saved = juce::XmlDocument::parse (processor.presetFile ("First light", "MY TONES"));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getChildByAttribute ("id", "gain")->getStringAttribute ("value"), "7.5");
}

TEST_F (Steps, SaveRefusesEmptyNamesAndReportsAWriteThatFails)
{
    makeFolder ("MINE");
    browser.open();
    browser.openRow (rowOf ("MINE"));
    browser.openStep (Step::Save);
    EXPECT_EQ (browser.getChosenFolder(), "MINE") << "the open user folder";
    // Nothing is left of this name after cleaning, so it counts as empty.
    type (" .. ");
    browser.confirmStep();
    EXPECT_EQ (browser.getStep(), Step::Save);
    EXPECT_EQ (browser.getMessage(), "TYPE A NAME");
    EXPECT_TRUE (browser.announcements.contains ("TYPE A NAME"));

    // A directory with something in it where the file would go: the write fails and nothing is lost.
    const auto blocker = root.root().getChildFile ("MINE/Blocked.tarnfell");
    ASSERT_TRUE (blocker.createDirectory() && blocker.getChildFile ("kept").replaceWithText ("kept"));
    browser.openStep (Step::Save);
    type ("Blocked");
    browser.confirmStep();
    EXPECT_EQ (browser.getStep(), Step::Save);
    EXPECT_EQ (browser.getMessage(), "COULD NOT SAVE");
    EXPECT_EQ (blocker.getChildFile ("kept").loadFileAsString(), "kept");
    // A failed save must not make the processor take on the name it could not write.
    EXPECT_EQ (identityOf (processor).name, "");
}

TEST_F (Steps, AChosenFolderThatCannotBeMadeIsRefused)
{
    browser.open();
    browser.openStep (Step::Save);
    // The root is a file: no folder can be made under it.
    root.root().deleteRecursively();
    ASSERT_TRUE (root.root().replaceWithText ("not a folder"));
    // The offered "MY TONES" is made only on confirming. By then the root is a plain file, so
    // making the folder fails before any preset is written.
    type ("Anything");
    browser.confirmStep();
    EXPECT_EQ (browser.getMessage(), "THAT FOLDER NAME WILL NOT DO");
    EXPECT_EQ (browser.getStep(), Step::Save);
    EXPECT_EQ (root.root().loadFileAsString(), "not a folder");
}

TEST_F (Steps, NewFolderCleansTheNameAndRefusesTakenOnes)
{
    makeFolder ("MY TONES");
    browser.open();
    struct Case { const char* typed; const char* message; };
    // The three ways to be refused as a name are a reserved word, a factory folder's name in any
    // case, and a text that cleans to nothing. "my tones" is valid in itself but clashes with "MY
    // TONES", since case is ignored.
    const Case cases[] = { { "Factory", "TYPE A FOLDER NAME" }, { "meek", "TYPE A FOLDER NAME" }, { " . ", "TYPE A FOLDER NAME" },
                           { "my tones", "THAT NAME IS TAKEN" } };
    for (const auto& c : cases)
    {
        browser.getStepButton (1).onClick();
        ASSERT_EQ (browser.getStep(), Step::NewFolder);
        EXPECT_EQ (browser.getNameField().maxLength, 40);
        EXPECT_EQ (browser.getNameField().getTitle(), "Folder name");
        type (c.typed);
        browser.getStepButton (1).onClick();
        EXPECT_EQ (browser.getMessage(), c.message) << c.typed;
        EXPECT_EQ (browser.getStep(), Step::NewFolder);
        browser.cancelStep();
    }

    browser.openStep (Step::NewFolder);
    // On macOS and Linux, JUCE takes a path that starts with "~" as absolute and resolves it to
    // the home directory. Joined to the root without care, this name would leave the preset root.
    type ("~");
    browser.confirmStep();
    EXPECT_EQ (browser.getStep(), Step::None);
    EXPECT_EQ (namesIn (root.root()), juce::StringArray ({ "MY TONES", "~" })) << "an ordinary folder inside the root";
    EXPECT_EQ (browser.getOpenFolderKey(), "u:~");
    EXPECT_EQ (browser.getFocusedSlot(), slotOf (Slot::folderLine, rowOf ("~")));
}

TEST_F (Steps, NewFolderFromSaveComesBackWithTheNameKept)
{
    makeFolder ("MINE");
    browser.open();
    browser.openRow (rowOf ("MINE"));
    browser.openStep (Step::Save);
    // 60 is the limit for a preset name, but the folder step sets the same field to 40. The name
    // must be kept aside and put back whole, or the detour would cut 20 characters off.
    const auto longName = juce::String::repeatedString ("n", 60);
    type (longName);

    browser.getStepButton (1).onClick();
    ASSERT_EQ (browser.getStep(), Step::NewFolder);
    browser.getCancelButton().onClick();
    EXPECT_EQ (browser.getStep(), Step::Save);
    EXPECT_EQ (browser.getNameField().text, longName);
    EXPECT_EQ (browser.getChosenFolder(), "MINE");

    browser.getStepButton (1).onClick();
    type ("Fresh");
    // Coming from Save, a new folder does not end the step: it returns to Save with that folder
    // chosen, and a second OK writes the preset.
    browser.getOkButton().onClick();
    EXPECT_EQ (browser.getStep(), Step::Save);
    EXPECT_EQ (browser.getChosenFolder(), "Fresh");
    EXPECT_EQ (browser.getNameField().text, longName);
    EXPECT_TRUE (root.root().getChildFile ("Fresh").isDirectory());

    browser.getOkButton().onClick();
    EXPECT_TRUE (processor.presetFile (longName, "Fresh").existsAsFile());
}

TEST_F (Steps, RenameAndDeleteNeedALoadedUserPreset)
{
    fillFolder ("MINE", 2);
    browser.open();
    // Row 0 is a factory folder, so its preset can be neither renamed nor deleted: openStep does
    // nothing and both keys stay hidden.
    browser.loadPreset (0, 0);
    for (auto s : { Step::Rename, Step::Delete })
    {
        browser.openStep (s);
        EXPECT_EQ (browser.getStep(), Step::None);
    }
    EXPECT_FALSE (browser.getStepButton (2).isVisible());
    EXPECT_FALSE (browser.getStepButton (3).isVisible());

    browser.openStep (Step::Save);
    EXPECT_EQ (browser.getNameField().text, browser.getLoaded().name) << "a factory preset is offered as a copy";
    // A factory folder cannot be saved into, so the choice falls on the user folder that exists.
    EXPECT_EQ (browser.getChosenFolder(), "MINE");
    browser.cancelStep();

    browser.loadPreset (rowOf ("MINE"), 0);
    EXPECT_TRUE (browser.getStepButton (2).isVisible());
    EXPECT_TRUE (browser.getStepButton (3).isVisible());
    browser.openStep (Step::Rename);
    EXPECT_EQ (browser.getStep(), Step::Rename);
    EXPECT_EQ (browser.getNameField().text, "TONE 000");
    EXPECT_TRUE (browser.getNameField().allSelected);
}

TEST_F (Steps, RenameKeepsBothFilesWhenTheNameIsTaken)
{
    fillFolder ("MINE", 2);
    browser.open();
    browser.openRow (rowOf ("MINE"));
    browser.loadPreset (rowOf ("MINE"), 0);
    const auto first = processor.presetFile ("TONE 000", "MINE");
    const auto second = processor.presetFile ("TONE 001", "MINE");
    // The second file gets its own content, so that overwriting or swapping the two would show in
    // the comparison of their texts. Saving makes "TONE 001" the loaded preset, hence the new load
    // of the first.
    setValue (processor, "bass", 9.0f);
    processor.savePreset ("TONE 001", "MINE");
    browser.loadPreset (rowOf ("MINE"), 0);
    const auto firstBytes = first.loadFileAsString(), secondBytes = second.loadFileAsString();

    browser.openStep (Step::Rename);
    type ("TONE 001");
    browser.confirmStep();
    EXPECT_EQ (browser.getMessage(), "THAT NAME IS TAKEN");
    EXPECT_EQ (browser.getStep(), Step::Rename);
    EXPECT_EQ (first.loadFileAsString(), firstBytes);
    EXPECT_EQ (second.loadFileAsString(), secondBytes);

    type ("");
    browser.confirmStep();
    EXPECT_EQ (browser.getMessage(), "TYPE A NAME");

    // Only the case differs from the preset's own name. A check for taken names that ignores case,
    // or a disk that does, would find the preset itself, and that must not count as a clash.
    type ("tone 000");
    browser.getStepButton (2).onClick();
    EXPECT_EQ (browser.getStep(), Step::None);
    EXPECT_EQ (browser.getLoaded().name, "tone 000");
    EXPECT_EQ (identityOf (processor).name, "tone 000");
    EXPECT_TRUE (browser.getRows()[(size_t) rowOf ("MINE")].presets.contains ("tone 000"));
    EXPECT_EQ (browser.focusedSlotTitle(), "tone 000, preset, loaded, in MINE");
}

TEST_F (Steps, DeleteRemovesTheLoadedPresetFromItsOwnFolder)
{
    fillFolder ("MINE", 2);
    fillFolder ("THEIRS", 2);
    browser.widePreference = 1;
    browser.open();
    browser.openRow (rowOf ("MINE"));
    browser.loadPreset (rowOf ("MINE"), 1);
    // "THEIRS" also holds a "TONE 001" and is now the open folder. Delete has to go by the folder
    // the preset was loaded from, not by the one on show.
    browser.openRow (rowOf ("THEIRS"));

    browser.getStepButton (3).onClick();
    ASSERT_EQ (browser.getStep(), Step::Delete);
    EXPECT_EQ (browser.getOkButton().getDescription(), "Deletes TONE 001");
    browser.getStepButton (3).onClick();
    EXPECT_EQ (browser.getStep(), Step::None);
    EXPECT_FALSE (processor.presetFile ("TONE 001", "MINE").exists());
    EXPECT_TRUE (processor.presetFile ("TONE 001", "THEIRS").existsAsFile());
    EXPECT_EQ (browser.getLoaded().name, "");
    EXPECT_EQ (identityOf (processor).name, "");
}

TEST_F (Steps, ADeleteTheDiskRefusesKeepsThePresetLoadedAndTheStepOpen)
{
    fillFolder ("MINE", 2);
    browser.open();
    browser.loadPreset (rowOf ("MINE"), 0);
    const auto before = identityOf (processor);
    browser.openStep (Step::Delete);

    // Swapped for a directory by another program, so the delete fails even for root.
    const auto file = processor.presetFile ("TONE 000", "MINE");
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (file.createDirectory());
    browser.confirmStep();
    // The mark and the processor's identity may be cleared only after the file is really gone, so
    // a failed delete changes neither.
    EXPECT_EQ (browser.getStep(), Step::Delete);
    EXPECT_EQ (browser.getLoaded().name, "TONE 000");
    EXPECT_EQ (identityOf (processor), before);
    EXPECT_TRUE (file.isDirectory());
}

TEST_F (Steps, LoadingClosingOrSwitchingWidthEndsAStep)
{
    fillFolder ("MINE", 2);
    browser.open();
    browser.openStep (Step::Save);
    // The timer runs only while a step is open. Each way out below has to stop it as well as reset
    // the step.
    EXPECT_TRUE (browser.isTimerRunning());
    browser.loadPreset (rowOf ("MINE"), 0);
    EXPECT_EQ (browser.getStep(), Step::None);
    EXPECT_FALSE (browser.isTimerRunning());

    browser.openStep (Step::Rename);
    browser.close();
    EXPECT_EQ (browser.getStep(), Step::None);
    EXPECT_FALSE (browser.isTimerRunning());

    browser.open();
    browser.openStep (Step::Delete);
    browser.toggleWide();
    EXPECT_EQ (browser.getStep(), Step::None);
    EXPECT_FALSE (browser.isTimerRunning());
}

TEST_F (Steps, ADeleteOfAPresetAnotherProgramRemovedTouchesNothingElse)
{
    fillFolder ("MINE", 2);
    browser.open();
    browser.loadPreset (rowOf ("MINE"), 0);
    browser.openStep (Step::Delete);
    ASSERT_TRUE (processor.presetFile ("TONE 000", "MINE").deleteFile());
    // The file vanished after the step opened. The delete has nothing to remove, so it must fail
    // and must not move on to a neighbour that took its place in the list.
    browser.confirmStep();
    EXPECT_EQ (browser.getStep(), Step::Delete) << "not reported as done";
    EXPECT_TRUE (processor.presetFile ("TONE 001", "MINE").existsAsFile());
    browser.cancelStep();
    processor.sendChangeMessage();
    processor.dispatchPendingMessages();
    EXPECT_EQ (browser.getLoaded().name, "") << "the next look at the disk drops it";
    EXPECT_EQ (browser.getRows()[(size_t) rowOf ("MINE")].presets, juce::StringArray ("TONE 001"));
}

TEST_F (Steps, AReadOnlyFolderRefusesTheSaveAndKeepsItsPresets)
{
    fillFolder ("LOCKED", 1);
    const auto folder = root.root().getChildFile ("LOCKED");
    ASSERT_TRUE (folder.setReadOnly (true));
    // Read-only rights do not bind every user: root on Linux and macOS writes regardless. Trying
    // to create a file shows whether the lock holds, and if it does not, the test is skipped
    // because the save would succeed.
    if (folder.getChildFile ("probe").create())
    {
        folder.getChildFile ("probe").deleteFile();
        folder.setReadOnly (false);
        GTEST_SKIP() << "this user writes into read-only folders (root)";
    }
    browser.open();
    browser.openRow (rowOf ("LOCKED"));
    browser.openStep (Step::Save);
    type ("New one");
    browser.confirmStep();
    EXPECT_EQ (browser.getStep(), Step::Save);
    EXPECT_EQ (browser.getMessage(), "COULD NOT SAVE");
    EXPECT_FALSE (processor.presetFile ("New one", "LOCKED").exists());
    EXPECT_TRUE (processor.presetFile ("TONE 000", "LOCKED").existsAsFile());
    // Write access is given back so that the folder's contents can be removed again. The checks
    // above are EXPECTs, which do not leave the test, so a failed one still gets here.
    folder.setReadOnly (false);
}
