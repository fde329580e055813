#include "presets/PresetFiles.h"
#include "processor/TarnfellProcessor.h"

#include <algorithm>

juce::File TarnfellProcessor::presetsRootOverride;

namespace
{
constexpr int maxPresetNameLength = 60;
constexpr int maxFolderNameLength = 40;
const char* const presetExtension = ".tarnfell";

bool isReservedDeviceName (const juce::String& base)
{
    static const juce::StringArray names { "CON", "PRN", "AUX", "NUL",
                                           "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9",
                                           "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };
    return names.contains (base, true);
}

// Natural order ignoring case, then case-sensitive, so that twins "Lead" and "LEAD" always list the same way.
bool naturalLess (const juce::String& a, const juce::String& b)
{
    const int c = a.compareNatural (b, false);
    return c != 0 ? c < 0 : a.compare (b) < 0;
}

bool isSameEntry (const juce::File& a, const juce::File& b)
{
    const auto id = a.getFileIdentifier();
    return id != 0 && id == b.getFileIdentifier();
}

// A link is never a user folder: one leading out of the root would let a save, a move or a delete reach files
// the library does not own, and removing a link would report a folder gone whose presets stay on disk.
juce::Array<juce::File> userFolderEntries (const juce::File& root)
{
    auto folders = root.findChildFiles (juce::File::findDirectories, false, "*");
    folders.removeIf ([] (const juce::File& f) { return f.isSymbolicLink(); });
    return folders;
}

// A listed name that the cleaning would change names another file: it reaches no file rather than that one.
juce::File listedPresetFile (const juce::String& name, const juce::String& folder)
{
    if (TarnfellProcessor::sanitisePresetName (name) != name)
        return {};
    return TarnfellProcessor::presetFile (name, folder);
}

// A factory preset is never a user file, whatever its name and folder.
bool isCurrentUserPreset (const TarnfellProcessor& processor, const juce::String& name, const juce::String& folder)
{
    const juce::ScopedLock sl (processor.lock);
    return ! processor.currentPresetFactory && processor.currentPresetName.equalsIgnoreCase (name)
           && processor.currentPresetFolder.equalsIgnoreCase (folder);
}
} // namespace

juce::File TarnfellProcessor::presetsRoot()
{
    if (presetsRootOverride.getFullPathName().isNotEmpty())
        return tf::childOf (presetsRootOverride, "Presets");

    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    return tf::childOf (tf::childOf (tf::childOf (appData, "Quillmoor Audio"), "Tarnfell Amplifier"), "Presets");
}

juce::String TarnfellProcessor::sanitiseText (const juce::String& text, int maximumLength)
{
    const auto legal = juce::File::createLegalFileName (text.trim());

    juce::String printable;
    for (auto p = legal.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c >= 32 && c != 127)
            printable += c;
    }

    // Trimmed until nothing changes, so that a cleaned name always cleans to itself.
    auto clean = printable.substring (0, maximumLength);
    for (juce::String before; before != clean;)
    {
        before = clean;
        clean = clean.trim().trimCharactersAtStart (". ").trimCharactersAtEnd (". ");
    }

    return isReservedDeviceName (clean.upToFirstOccurrenceOf (".", false, false).trim()) ? juce::String() : clean;
}

juce::String TarnfellProcessor::sanitisePresetName (const juce::String& name)
{
    return sanitiseText (name, maxPresetNameLength);
}

juce::String TarnfellProcessor::sanitiseFolderName (const juce::String& name)
{
    const auto clean = sanitiseText (name, maxFolderNameLength);
    if (clean.equalsIgnoreCase ("FACTORY") || clean.equalsIgnoreCase ("USER") || listFactoryFolders().contains (clean, true))
        return {};
    return clean;
}

juce::File TarnfellProcessor::findUserFolder (const juce::String& cleanFolder)
{
    if (cleanFolder.isEmpty())
        return {};

    auto folders = userFolderEntries (presetsRoot());
    std::sort (folders.begin(), folders.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFileName().compare (b.getFileName()) < 0;
    });

    // With twins "tones" and "TONES" each name must reach its own folder; otherwise any case will do.
    for (const auto& f : folders)
        if (f.getFileName() == cleanFolder)
            return f;
    for (const auto& f : folders)
        if (f.getFileName().equalsIgnoreCase (cleanFolder))
            return f;
    return {};
}

juce::File TarnfellProcessor::userFolderDirectory (const juce::String& folder)
{
    if (folder.isEmpty())
        return presetsRoot();

    const auto clean = sanitiseFolderName (folder);
    if (clean.isEmpty())
        return {};

    // Where no user folder has the name, anything else already standing there (a link, a file) is not one either.
    if (const auto found = findUserFolder (clean); found != juce::File())
        return found;
    const auto child = tf::childOf (presetsRoot(), clean);
    return child.exists() || child.isSymbolicLink() ? juce::File() : child;
}

juce::File TarnfellProcessor::presetFile (const juce::String& name, const juce::String& folder)
{
    const auto dir = userFolderDirectory (folder);
    const auto clean = sanitisePresetName (name);
    if (dir == juce::File() || clean.isEmpty())
        return {};
    return tf::childOf (dir, clean + presetExtension);
}

juce::StringArray TarnfellProcessor::listUserFolders()
{
    juce::StringArray names;
    for (const auto& dir : userFolderEntries (presetsRoot()))
    {
        const auto name = dir.getFileName();
        if (sanitiseFolderName (name) == name)
            names.add (name);
    }
    std::sort (names.begin(), names.end(), naturalLess);
    return names;
}

juce::Array<juce::File> TarnfellProcessor::listUserPresets (const juce::String& folder)
{
    const auto dir = userFolderDirectory (folder);
    if (dir == juce::File())
        return {};

    // The wildcard ignores case, but presetFile names ".tarnfell" exactly: a row must be a file that name reaches.
    auto files = dir.findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetExtension);
    files.removeIf ([] (const juce::File& f) { return ! f.getFileName().endsWith (presetExtension); });
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        return naturalLess (a.getFileNameWithoutExtension(), b.getFileNameWithoutExtension());
    });
    return files;
}

bool TarnfellProcessor::createUserFolder (const juce::String& folder)
{
    const auto clean = sanitiseFolderName (folder);
    if (clean.isEmpty() || findUserFolder (clean) != juce::File())
        return false;

    // createDirectory reports success for any directory already there, a link to one included.
    const auto dir = tf::childOf (presetsRoot(), clean);
    return dir != juce::File() && ! dir.exists() && ! dir.isSymbolicLink() && dir.createDirectory().wasOk()
           && dir.isDirectory();
}

bool TarnfellProcessor::renameUserFolder (const juce::String& oldFolder, const juce::String& newFolder)
{
    const auto source = findUserFolder (sanitiseFolderName (oldFolder));
    const auto clean = sanitiseFolderName (newFolder);
    if (source == juce::File() || clean.isEmpty())
        return false;

    const auto existing = findUserFolder (clean);
    if (existing != juce::File() && ! isSameEntry (existing, source))
        return false;

    const auto root = presetsRoot();
    const auto target = tf::childOf (root, clean);
    if (target == juce::File())
        return false;

    if (target.getFullPathName() != source.getFullPathName())
    {
        if (existing != juce::File())
        {
            // A change of case alone goes through a temporary name, or a case-insensitive volume sees one folder twice.
            const auto temporaryName = ".rename-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt());
            if (! tf::moveThroughTemporary (source, target, temporaryName))
                return false;
        }
        else if (target.exists() || ! source.moveFileTo (target))
        {
            return false;
        }
    }

    {
        const juce::ScopedLock sl (lock);
        if (! currentPresetFactory && currentPresetFolder.isNotEmpty() && currentPresetFolder.equalsIgnoreCase (source.getFileName()))
            currentPresetFolder = clean;
    }
    sendChangeMessage();
    return true;
}

bool TarnfellProcessor::deleteUserFolder (const juce::String& folder)
{
    const auto dir = findUserFolder (sanitiseFolderName (folder));
    if (dir == juce::File() || ! dir.deleteFile())   // rmdir: only an empty folder goes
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
    const auto clean = sanitisePresetName (name);
    const auto cleanFolder = sanitiseFolderName (folder);
    if (clean.isEmpty() || (folder.isNotEmpty() && cleanFolder.isEmpty()))
        return false;

    const auto document = buildPresetXml();
    const auto root = presetsRoot();
    if (root == juce::File() || ! root.createDirectory().wasOk())
        return false;
    if (folder.isNotEmpty() && findUserFolder (cleanFolder) == juce::File() && ! createUserFolder (folder))
        return false;

    const auto target = presetFile (clean, folder);
    if (target == juce::File() || ! tf::writePresetDocument (*document, target))
        return false;

    // The folder's name as on disk, which may differ in case from the one asked for.
    setCurrentPreset (clean, folder.isEmpty() ? juce::String() : target.getParentDirectory().getFileName(), false);
    sendChangeMessage();
    return true;
}

bool TarnfellProcessor::loadPresetFile (const juce::File& file)
{
    const auto document = tf::readPresetDocument (file);
    if (document == nullptr || ! applyPresetXml (*document))
        return false;

    const auto parent = file.getParentDirectory();
    setCurrentPreset (file.getFileNameWithoutExtension(), parent == presetsRoot() ? juce::String() : parent.getFileName(), false);
    sendChangeMessage();
    return true;
}

bool TarnfellProcessor::deletePreset (const juce::String& name, const juce::String& folder)
{
    const auto file = listedPresetFile (name, folder);
    if (file == juce::File() || ! file.existsAsFile() || ! file.deleteFile())
        return false;

    if (isCurrentUserPreset (*this, name, folder))
        setCurrentPreset ({}, {}, false);

    sendChangeMessage();
    return true;
}

bool TarnfellProcessor::renamePreset (const juce::String& oldName, const juce::String& newName, const juce::String& folder)
{
    const auto clean = sanitisePresetName (newName);
    const auto source = listedPresetFile (oldName, folder);
    const auto target = presetFile (clean, folder);
    if (source == juce::File() || target == juce::File() || ! source.existsAsFile())
        return false;

    if (target.getFullPathName() != source.getFullPathName())
    {
        // moveFileTo deletes whatever sits at its target: it only ever gets a path where nothing is.
        if (target.exists())
        {
            if (! isSameEntry (target, source))
                return false;

            // The same file under another case: a case-insensitive volume.
            if (! tf::moveThroughTemporary (source, target, tf::temporaryEntryName (".tfrename-")))
                return false;
        }
        else if (! source.moveFileTo (target))
        {
            return false;
        }
    }

    if (isCurrentUserPreset (*this, oldName, folder))
        setCurrentPreset (clean, folder, false);

    sendChangeMessage();
    return true;
}

bool TarnfellProcessor::movePreset (const juce::String& name, const juce::String& fromFolder, const juce::String& toFolder)
{
    const auto source = listedPresetFile (name, fromFolder);
    const auto targetDir = toFolder.isEmpty() ? presetsRoot() : findUserFolder (sanitiseFolderName (toFolder));
    const auto target = tf::childOf (targetDir, name + presetExtension);
    if (source == juce::File() || target == juce::File() || ! source.existsAsFile() || ! targetDir.isDirectory()
        || target.exists() || ! source.moveFileTo (target))
        return false;

    if (isCurrentUserPreset (*this, name, fromFolder))
        setCurrentPreset (name, toFolder.isEmpty() ? juce::String() : targetDir.getFileName(), false);

    sendChangeMessage();
    return true;
}
