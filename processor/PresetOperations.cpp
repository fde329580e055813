// The processor's preset operations: the library and the banks do the file and lookup work; here their results
// reach the parameters, the preset in effect and the change listeners.
#include "presets/PresetFiles.h"
#include "processor/TarnfellProcessor.h"

juce::File TarnfellProcessor::presetsRootOverride;

juce::File TarnfellProcessor::defaultPresetsRoot()
{
    if (presetsRootOverride.getFullPathName().isNotEmpty())
        return tf::childOf (presetsRootOverride, "Presets");
    return tf::PresetLibrary::defaultRoot();
}

void TarnfellProcessor::setCurrentPreset (const juce::String& name, const juce::String& folder, bool factory)
{
    currentPreset.set (name, folder, factory);
}

bool TarnfellProcessor::loadFactoryPreset (const juce::String& folder, const juce::String& name)
{
    const auto* entry = tf::findFactoryPreset (folder, name);
    if (entry == nullptr || ! applyPresetXml (*entry->state))
        return false;

    setCurrentPreset (entry->name, entry->folder, true);
    sendChangeMessage();
    return true;
}

bool TarnfellProcessor::renameUserFolder (const juce::String& oldFolder, const juce::String& newFolder)
{
    if (! library.renameUserFolder (oldFolder, newFolder))
        return false;

    currentPreset.followFolderRename (sanitiseFolderName (oldFolder), sanitiseFolderName (newFolder));
    sendChangeMessage();
    return true;
}

bool TarnfellProcessor::deleteUserFolder (const juce::String& folder)
{
    if (! library.deleteUserFolder (folder))
        return false;

    sendChangeMessage();
    return true;
}

std::unique_ptr<juce::XmlElement> TarnfellProcessor::buildPresetXml() const
{
    auto xml = tf::createPresetDocument (apvts.state.getType());
    for (auto* p : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr || tf::isUntouchedByPresets (ranged->getParameterID()))
            continue;

        auto* param = xml->createNewChildElement ("PARAM");
        param->setAttribute ("id", ranged->getParameterID());
        param->setAttribute ("value", (double) ranged->convertFrom0to1 (ranged->getValue()));
    }
    return xml;
}

bool TarnfellProcessor::savePreset (const juce::String& name, const juce::String& folder)
{
    const auto target = library.savePreset (*buildPresetXml(), name, folder);
    if (target == juce::File())
        return false;

    // The folder's name as on disk, which may differ in case from the one asked for.
    setCurrentPreset (sanitisePresetName (name), library.folderOf (target), false);
    sendChangeMessage();
    return true;
}

bool TarnfellProcessor::loadPresetFile (const juce::File& file)
{
    const auto document = tf::readPresetDocument (file);
    if (document == nullptr || ! applyPresetXml (*document))
        return false;

    setCurrentPreset (file.getFileNameWithoutExtension(), library.folderOf (file), false);
    sendChangeMessage();
    return true;
}

bool TarnfellProcessor::deletePreset (const juce::String& name, const juce::String& folder)
{
    if (! library.deletePreset (name, folder))
        return false;

    if (currentPreset.isUserPreset (name, folder))
        setCurrentPreset ({}, {}, false);

    sendChangeMessage();
    return true;
}

bool TarnfellProcessor::renamePreset (const juce::String& oldName, const juce::String& newName, const juce::String& folder)
{
    if (! library.renamePreset (oldName, newName, folder))
        return false;

    if (currentPreset.isUserPreset (oldName, folder))
        setCurrentPreset (sanitisePresetName (newName), folder, false);

    sendChangeMessage();
    return true;
}

bool TarnfellProcessor::movePreset (const juce::String& name, const juce::String& fromFolder, const juce::String& toFolder)
{
    const auto target = library.movePreset (name, fromFolder, toFolder);
    if (target == juce::File())
        return false;

    if (currentPreset.isUserPreset (name, fromFolder))
        setCurrentPreset (name, library.folderOf (target), false);

    sendChangeMessage();
    return true;
}
