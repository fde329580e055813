/*
 * Checks the record of the preset in effect: its name, folder and factory flag, set together and
 * read back with get(). The tables set a preset, then ask whether a given user file is the one in
 * effect or announce that a user folder was renamed. Factory presets must stay out of both, even
 * when their names match.
 */
#include "processor/CurrentPreset.h"

#include <gtest/gtest.h>

namespace
{
// The lock stands before the preset because members are built in the order of declaration and the
// preset's initialiser takes the lock.
struct Current
{
    juce::CriticalSection lock;
    CurrentPreset preset { lock };
};
} // namespace

TEST (CurrentPreset, StartsEmptyAndKeepsTheFactoryFlagOnlyBesideAName)
{
    Current c;
    EXPECT_TRUE (c.preset.get().name.isEmpty());
    EXPECT_FALSE (c.preset.get().factory);

    c.preset.set ("", "MEEK", true);
    EXPECT_FALSE (c.preset.get().factory);
    EXPECT_EQ (c.preset.get().folder, "MEEK");

    c.preset.set ("TIPTOE", "MEEK", true);
    EXPECT_TRUE (c.preset.get().factory);
}

TEST (CurrentPreset, TellsTheUserFileInEffectIgnoringCase)
{
    // Name and folder must both match, with case ignored, so a preset of the same name in another
    // folder is a different file.
    struct Case { const char* name; const char* folder; bool factory; const char* askedName; const char* askedFolder; bool expected; };
    const Case cases[] = {
        { "Lead", "tones", false, "LEAD", "Tones", true },
        { "Lead", "", false, "lead", "", true },
        { "Lead", "tones", false, "Lead", "", false },
        { "Lead", "tones", false, "Rhythm", "tones", false },
        { "Lead", "tones", true, "Lead", "tones", false },     // a factory preset is never a user file
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (juce::String (k.name) + " in " + k.folder + " asked as " + k.askedName + " in " + k.askedFolder);
        Current c;
        c.preset.set (k.name, k.folder, k.factory);
        EXPECT_EQ (c.preset.isUserPreset (k.askedName, k.askedFolder), k.expected);
    }
}

TEST (CurrentPreset, FollowsOnlyItsOwnUserFolderToItsNewName)
{
    struct Case { const char* folder; bool factory; const char* renamed; const char* expected; };
    const Case cases[] = {
        { "tones", false, "TONES", "Tones" },
        { "other", false, "tones", "other" },
        { "", false, "", "" },                    // a loose preset stays loose
        { "tones", true, "tones", "tones" },      // a factory folder is no user folder
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (juce::String (k.folder) + (k.factory ? " (factory)" : ""));
        Current c;
        c.preset.set ("Lead", k.folder, k.factory);
        // The old name is matched without regard to case, but the new one is taken over exactly as
        // spelled: "tones" renamed as "TONES" becomes "Tones".
        c.preset.followFolderRename (k.renamed, "Tones");
        EXPECT_EQ (c.preset.get().folder, k.expected);
        EXPECT_EQ (c.preset.get().name, "Lead");
    }
}
