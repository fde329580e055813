#pragma once

#include <juce_core/juce_core.h>

namespace tf
{
// The user's presets on disk: one file per preset in one level of folders under a root folder; a folder of "" is
// the root itself (loose presets). Nothing is cached: every call reads the file system afresh, so entries added
// or removed outside the product show at the next listing. Message thread.
class PresetLibrary
{
public:
    explicit PresetLibrary (const juce::File& rootDirectory) : rootFolder (rootDirectory) {}

    // "Quillmoor Audio", "Tarnfell Amplifier", "Presets" under the user's application-data directory.
    static juce::File defaultRoot();

    const juce::File& root() const noexcept { return rootFolder; }

    static juce::String sanitiseText (const juce::String& text, int maximumLength);
    static juce::String sanitisePresetName (const juce::String& name);
    // Also empty for the reserved names and every factory folder.
    static juce::String sanitiseFolderName (const juce::String& name);

    juce::File findUserFolder (const juce::String& cleanFolder) const;
    juce::File userFolderDirectory (const juce::String& folder) const;
    juce::File presetFile (const juce::String& name, const juce::String& folder) const;
    // The folder a preset file belongs to: "" in the root, else its directory's name as on disk.
    juce::String folderOf (const juce::File& file) const;
    juce::StringArray listUserFolders() const;
    juce::Array<juce::File> listUserPresets (const juce::String& folder) const;

    bool createUserFolder (const juce::String& folder) const;
    bool renameUserFolder (const juce::String& oldFolder, const juce::String& newFolder) const;
    bool deleteUserFolder (const juce::String& folder) const;

    // The file written, or an empty File when the name or folder is refused or the write fails.
    juce::File savePreset (const juce::XmlElement& document, const juce::String& name, const juce::String& folder) const;
    bool deletePreset (const juce::String& name, const juce::String& folder) const;
    bool renamePreset (const juce::String& oldName, const juce::String& newName, const juce::String& folder) const;
    // The preset's new file, or an empty File when the move is refused or fails.
    juce::File movePreset (const juce::String& name, const juce::String& fromFolder, const juce::String& toFolder) const;

private:
    juce::File listedPresetFile (const juce::String& name, const juce::String& folder) const;

    juce::File rootFolder;
};
} // namespace tf
