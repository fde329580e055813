#pragma once

#include <juce_core/juce_core.h>

// The preset in effect: its name (empty for none), its folder and whether it came from a factory bank. The session
// state, the preset library and the browser share it from any thread but the audio thread; every access takes
// the lock it was given, for the copy or the change alone.
class CurrentPreset
{
public:
    struct Identity
    {
        juce::String name, folder;
        bool factory = false;
    };

    explicit CurrentPreset (juce::CriticalSection& lockToUse) : lock (lockToUse) {}

    Identity get() const;

    // The factory flag stands only beside a name.
    void set (const juce::String& name, const juce::String& folder, bool factory);

    // True when the user file of this name in this folder (both ignoring case) is the one in effect; a factory
    // preset is never a user file, whatever its name and folder.
    bool isUserPreset (const juce::String& name, const juce::String& folder) const;

    // A user folder renamed on disk takes the preset in effect along.
    void followFolderRename (const juce::String& oldFolder, const juce::String& newFolder);

private:
    juce::CriticalSection& lock;
    Identity identity;
};
