#include "presets/PresetLibrary.h"

#include "presets/FactoryBanks.h"
#include "presets/PresetFiles.h"

#include <algorithm>

namespace
{
// Counted in characters, not bytes. Sixty characters of four UTF-8 bytes make 240 bytes, or 249
// with the extension, which still fits the 255-byte name limit of many file systems.
constexpr int maxPresetNameLength = 60;
constexpr int maxFolderNameLength = 40;
const char* const presetExtension = ".tarnfell";

// Windows keeps these names for devices in any letter case. The test runs on every platform, so a
// name is refused alike everywhere.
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
    // Natural order puts "Lead 2" before "Lead 10", where a plain comparison would put "Lead 10"
    // first.
    const int c = a.compareNatural (b, false);
    return c != 0 ? c < 0 : a.compare (b) < 0;
}

bool isSameEntry (const juce::File& a, const juce::File& b)
{
    // Zero means that no identifier could be had, so two entries without one do not count as the
    // same.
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
} // namespace

namespace tf
{
juce::File PresetLibrary::defaultRoot()
{
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    return tf::childOf (tf::childOf (tf::childOf (appData, "Quillmoor Audio"), "Tarnfell Amplifier"), "Presets");
}

juce::String PresetLibrary::sanitiseText (const juce::String& text, int maximumLength)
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

juce::String PresetLibrary::sanitisePresetName (const juce::String& name)
{
    return sanitiseText (name, maxPresetNameLength);
}

juce::String PresetLibrary::sanitiseFolderName (const juce::String& name)
{
    const auto clean = sanitiseText (name, maxFolderNameLength);
    if (clean.equalsIgnoreCase ("FACTORY") || clean.equalsIgnoreCase ("USER") || tf::listFactoryFolders().contains (clean, true))
        return {};
    return clean;
}

juce::File PresetLibrary::findUserFolder (const juce::String& cleanFolder) const
{
    if (cleanFolder.isEmpty())
        return {};

    auto folders = userFolderEntries (rootFolder);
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

juce::File PresetLibrary::userFolderDirectory (const juce::String& folder) const
{
    if (folder.isEmpty())
        return rootFolder;

    const auto clean = sanitiseFolderName (folder);
    if (clean.isEmpty())
        return {};

    // Where no user folder has the name, anything else already standing there (a link, a file) is not one either.
    if (const auto found = findUserFolder (clean); found != juce::File())
        return found;
    const auto child = tf::childOf (rootFolder, clean);
    return child.exists() || child.isSymbolicLink() ? juce::File() : child;
}

juce::File PresetLibrary::presetFile (const juce::String& name, const juce::String& folder) const
{
    const auto dir = userFolderDirectory (folder);
    const auto clean = sanitisePresetName (name);
    if (dir == juce::File() || clean.isEmpty())
        return {};
    return tf::childOf (dir, clean + presetExtension);
}

juce::String PresetLibrary::folderOf (const juce::File& file) const
{
    const auto parent = file.getParentDirectory();
    return parent == rootFolder ? juce::String() : parent.getFileName();
}

// A listed name that the cleaning would change names another file: it reaches no file rather than that one.
juce::File PresetLibrary::listedPresetFile (const juce::String& name, const juce::String& folder) const
{
    if (sanitisePresetName (name) != name)
        return {};
    return presetFile (name, folder);
}

juce::StringArray PresetLibrary::listUserFolders() const
{
    juce::StringArray names;
    for (const auto& dir : userFolderEntries (rootFolder))
    {
        const auto name = dir.getFileName();
        if (sanitiseFolderName (name) == name)
            names.add (name);
    }
    std::sort (names.begin(), names.end(), naturalLess);
    return names;
}

juce::Array<juce::File> PresetLibrary::listUserPresets (const juce::String& folder) const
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

bool PresetLibrary::createUserFolder (const juce::String& folder) const
{
    const auto clean = sanitiseFolderName (folder);
    if (clean.isEmpty() || findUserFolder (clean) != juce::File())
        return false;

    // createDirectory reports success for any directory already there, a link to one included.
    const auto dir = tf::childOf (rootFolder, clean);
    return dir != juce::File() && ! dir.exists() && ! dir.isSymbolicLink() && dir.createDirectory().wasOk()
           && dir.isDirectory();
}

bool PresetLibrary::renameUserFolder (const juce::String& oldFolder, const juce::String& newFolder) const
{
    const auto source = findUserFolder (sanitiseFolderName (oldFolder));
    const auto clean = sanitiseFolderName (newFolder);
    if (source == juce::File() || clean.isEmpty())
        return false;

    const auto existing = findUserFolder (clean);
    if (existing != juce::File() && ! isSameEntry (existing, source))
        return false;

    const auto target = tf::childOf (rootFolder, clean);
    if (target == juce::File())
        return false;

    if (target.getFullPathName() == source.getFullPathName())
        return true;

    if (existing != juce::File())
    {
        // A change of case alone goes through a temporary name, or a case-insensitive volume sees one folder twice.
        return tf::moveThroughTemporary (source, target, tf::temporaryEntryName (".tfrename-"));
    }
    return ! target.exists() && source.moveFileTo (target);
}

bool PresetLibrary::deleteUserFolder (const juce::String& folder) const
{
    const auto dir = findUserFolder (sanitiseFolderName (folder));
    return dir != juce::File() && dir.deleteFile();   // rmdir: only an empty folder goes
}

juce::File PresetLibrary::savePreset (const juce::XmlElement& document, const juce::String& name, const juce::String& folder) const
{
    const auto clean = sanitisePresetName (name);
    const auto cleanFolder = sanitiseFolderName (folder);
    if (clean.isEmpty() || (folder.isNotEmpty() && cleanFolder.isEmpty()))
        return {};

    if (rootFolder == juce::File() || ! rootFolder.createDirectory().wasOk())
        return {};
    if (folder.isNotEmpty() && findUserFolder (cleanFolder) == juce::File() && ! createUserFolder (folder))
        return {};

    const auto target = presetFile (clean, folder);
    if (target == juce::File() || ! tf::writePresetDocument (document, target))
        return {};
    return target;
}

bool PresetLibrary::deletePreset (const juce::String& name, const juce::String& folder) const
{
    const auto file = listedPresetFile (name, folder);
    return file != juce::File() && file.existsAsFile() && file.deleteFile();
}

bool PresetLibrary::renamePreset (const juce::String& oldName, const juce::String& newName, const juce::String& folder) const
{
    const auto source = listedPresetFile (oldName, folder);
    const auto target = presetFile (sanitisePresetName (newName), folder);
    if (source == juce::File() || target == juce::File() || ! source.existsAsFile())
        return false;

    if (target.getFullPathName() == source.getFullPathName())
        return true;

    // moveFileTo deletes whatever sits at its target: it only ever gets a path where nothing is.
    if (target.exists())
    {
        // The same file under another case: a case-insensitive volume.
        return isSameEntry (target, source)
               && tf::moveThroughTemporary (source, target, tf::temporaryEntryName (".tfrename-"));
    }
    return source.moveFileTo (target);
}

juce::File PresetLibrary::movePreset (const juce::String& name, const juce::String& fromFolder, const juce::String& toFolder) const
{
    const auto source = listedPresetFile (name, fromFolder);
    const auto targetDir = toFolder.isEmpty() ? rootFolder : findUserFolder (sanitiseFolderName (toFolder));
    const auto target = tf::childOf (targetDir, name + presetExtension);
    if (source == juce::File() || target == juce::File() || ! source.existsAsFile() || ! targetDir.isDirectory()
        || target.exists() || ! source.moveFileTo (target))
        return {};
    return target;
}
} // namespace tf
