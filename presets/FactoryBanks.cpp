/*
 * Turns the compiled-in ".presets" XML resources into one flat list of presets, built on the first
 * call of factoryPresets() and kept for the life of the process. The folder listing, the preset
 * listing and the lookup are linear walks over that list, so they all follow its order: banks by
 * file name, then document order within a bank. A malformed bank or entry is skipped without
 * stopping the rest.
 */
#include "presets/FactoryBanks.h"
#include "presets/PresetFiles.h"

#include <TarnfellPresetData.h>

#include <algorithm>

namespace
{
struct FactoryBankResource
{
    juce::String name;
    const char* data = nullptr;
    int size = 0;
};

std::vector<tf::FactoryPreset> readFactoryBanks()
{
    std::vector<FactoryBankResource> banks;
    for (int i = 0; i < TarnfellPresetData::namedResourceListSize; ++i)
    {
        const char* resourceName = TarnfellPresetData::namedResourceList[i];
        int size = 0;
        const char* data = TarnfellPresetData::getNamedResource (resourceName, size);
        const char* fileName = TarnfellPresetData::getNamedResourceOriginalFilename (resourceName);
        if (data != nullptr && fileName != nullptr && juce::String (fileName).endsWithIgnoreCase (".presets"))
            banks.push_back ({ fileName, data, size });
    }
    // Fixes the bank order whatever the order of the resource table. Names compare as text, so
    // "10.presets" comes before "2.presets".
    std::sort (banks.begin(), banks.end(), [] (const auto& a, const auto& b) { return a.name < b.name; });

    std::vector<tf::FactoryPreset> presets;
    for (const auto& bank : banks)
    {
        // Text that doesn't parse gives null, which drops this bank alone.
        const auto root = juce::XmlDocument::parse (juce::String::fromUTF8 (bank.data, bank.size));
        if (root == nullptr || ! tf::hasTag (*root, "TARNFELLFACTORY"))
            continue;
        const auto folder = root->getStringAttribute ("folder").trim();
        if (folder.isEmpty())
            continue;

        for (auto* entry : root->getChildIterator())
        {
            if (! tf::hasTag (*entry, "PRESET"))
                continue;
            tf::FactoryPreset preset;
            preset.folder = folder;
            preset.name = entry->getStringAttribute ("name").trim();
            preset.why = entry->getStringAttribute ("why").trim();
            // Names are stored trimmed, as the lookups trim their arguments too; one that is blank
            // after trimming drops the entry.
            if (preset.name.isEmpty())
                continue;

            // The parameter tree's type, spelt out: the list is built once per process, without a processor.
            preset.state = tf::createPresetDocument ("STATE");
            // Each PARAM is deep-copied because root, which owns the originals, is destroyed at
            // the end of this bank's pass. The new state element owns the copies.
            for (auto* param : entry->getChildIterator())
                if (tf::hasTag (*param, "PARAM"))
                    preset.state->addChildElement (new juce::XmlElement (*param));
            // Moved, since the unique_ptr in state makes a preset non-copyable.
            presets.push_back (std::move (preset));
        }
    }
    return presets;
}
} // namespace

namespace tf
{
const std::vector<FactoryPreset>& factoryPresets()
{
    static const std::vector<FactoryPreset> presets = readFactoryBanks();
    return presets;
}

juce::StringArray listFactoryFolders()
{
    juce::StringArray folders;
    // Banks that share a folder merge into one entry, at the place of the first.
    for (const auto& preset : factoryPresets())
        folders.addIfNotAlreadyThere (preset.folder);
    return folders;
}

juce::StringArray listFactoryPresets (const juce::String& folder)
{
    const auto wanted = folder.trim();
    juce::StringArray names;
    for (const auto& preset : factoryPresets())
        if (preset.folder.equalsIgnoreCase (wanted))
            names.add (preset.name);
    return names;
}

const FactoryPreset* findFactoryPreset (const juce::String& folder, const juce::String& name)
{
    const auto wantedFolder = folder.trim(), wantedName = name.trim();
    const auto& presets = factoryPresets();
    const auto entry = std::find_if (presets.begin(), presets.end(), [&] (const FactoryPreset& p)
    {
        return p.folder.equalsIgnoreCase (wantedFolder) && p.name.equalsIgnoreCase (wantedName);
    });
    // Points into the static list, which never changes after it is built, so the caller may keep
    // the pointer but must not delete it.
    return entry != presets.end() ? &*entry : nullptr;
}
} // namespace tf
