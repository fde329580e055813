#include "presets/PresetFiles.h"

#include "processor/BoundedXml.h"

#include <filesystem>
#include <system_error>

namespace tf
{
juce::File childOf (const juce::File& dir, const juce::String& component)
{
    if (dir.getFullPathName().isEmpty() || component.isEmpty() || component == "." || component == ".."
        || component.containsChar ('/'))
        return {};

    const juce::File child (dir.getFullPathName() + "/" + component);
    // Catches separators the test above lets through: on Windows "a\b" gives a child whose parent
    // is dir\a, not dir.
    return child.getParentDirectory() == dir ? child : juce::File();
}

std::unique_ptr<juce::XmlElement> readPresetDocument (const juce::File& file)
{
    // A FIFO or device would block or never end; only a regular file is opened.
    std::error_code error;
    if (! std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toStdString()), error))
        return nullptr;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return nullptr;

    // One byte more than allowed tells a file at the limit from a longer one, even one that grows while read.
    juce::MemoryBlock bytes;
    if (in.readIntoMemoryBlock (bytes, (ssize_t) maxPresetFileBytes + 1) > (size_t) maxPresetFileBytes)
        return nullptr;

    const auto text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
    // A UTF-16 file grows by at most half as UTF-8; the file's own size is the bound that counts.
    if (! isBoundedXml (text.toRawUTF8(), text.getNumBytesAsUTF8(), (size_t) maxPresetFileBytes * 2))
        return nullptr;

    return juce::XmlDocument::parse (text);
}

juce::String temporaryEntryName (const juce::String& prefix)
{
    return prefix + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).paddedLeft ('0', 8) + ".tmp";
}

bool writePresetDocument (const juce::XmlElement& document, const juce::File& target)
{
    const auto temporary = childOf (target.getParentDirectory(), temporaryEntryName (".tfsave-"));
    if (temporary == juce::File() || temporary.exists())
        return false;

    // Removes the temporary file when it goes out of scope, which covers the early returns below.
    juce::TemporaryFile scratch (target, temporary);
    {
        // The inner scope closes the stream before the rename; Windows does not replace files with
        // one that is still open.
        juce::FileOutputStream out (scratch.getFile());
        if (! out.openedOk())
            return false;
        document.writeTo (out, {});
        out.flush();
        // Buffered data may fail to reach the disk as late as the flush, so the status is read
        // after it.
        if (out.getStatus().failed())
            return false;
    }
    return scratch.overwriteTargetFileWithTemporary();
}

bool moveThroughTemporary (const juce::File& source, const juce::File& target, const juce::String& temporaryName)
{
    const auto temporary = childOf (source.getParentDirectory(), temporaryName);
    if (temporary == juce::File() || temporary.exists() || ! source.moveFileTo (temporary))
        return false;

    // Tested once source is out of the way: for a change of case on a case-insensitive volume,
    // target would exist until then.
    if (target.exists() || ! temporary.moveFileTo (target))
    {
        temporary.moveFileTo (source);
        return false;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> createPresetDocument (const juce::Identifier& rootTag)
{
    auto document = std::make_unique<juce::XmlElement> (rootTag);
    document->setAttribute ("micChoices", 3);      // the three-microphone set: the old-microphone migration leaves it
    document->setAttribute ("presetVersion", 1);
    return document;
}

bool isUntouchedByPresets (const juce::String& parameterId)
{
    return parameterId == "ampPower" || parameterId == "tuneSilence" || parameterId == "tuneRef";
}

bool hasTag (const juce::XmlElement& element, const char* tag)
{
    return element.getTagName().equalsIgnoreCase (tag);   // hasTagName asserts on a difference in case alone
}
} // namespace tf
