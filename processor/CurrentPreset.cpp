/*
 * Keeps one identity behind the borrowed lock, so that a reader's copy never mixes the name of one
 * preset with the folder or flag of another.
 */
#include "processor/CurrentPreset.h"

CurrentPreset::Identity CurrentPreset::get() const
{
    const juce::ScopedLock sl (lock);
    return identity;
}

void CurrentPreset::set (const juce::String& name, const juce::String& folder, bool factory)
{
    const juce::ScopedLock sl (lock);
    identity = { name, folder, factory && name.isNotEmpty() };
}

bool CurrentPreset::isUserPreset (const juce::String& name, const juce::String& folder) const
{
    const juce::ScopedLock sl (lock);
    return ! identity.factory && identity.name.equalsIgnoreCase (name) && identity.folder.equalsIgnoreCase (folder);
}

void CurrentPreset::followFolderRename (const juce::String& oldFolder, const juce::String& newFolder)
{
    const juce::ScopedLock sl (lock);
    // A loose preset has the folder "" and stays loose, even when oldFolder is empty too.
    if (! identity.factory && identity.folder.isNotEmpty() && identity.folder.equalsIgnoreCase (oldFolder))
        identity.folder = newFolder;
}
