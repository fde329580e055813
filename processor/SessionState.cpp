#include "processor/SessionState.h"

#include "processor/BoundedXml.h"
#include "processor/IrStateElement.h"
#include "processor/ParameterMigrations.h"
#include "processor/TarnfellProcessor.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356;     // "VC2!", as AudioProcessor::copyXmlToBinary writes it
// The longest state text this product writes: the largest response in JUCE's base 64 (its byte count, a ".", then
// six bits a character), with room to spare for every parameter, attribute and name at its longest.
constexpr size_t longestStateText = 8 + ((size_t) largestIrSampleBytes * 8 + 5) / 6 + 65536;

bool isParam (const juce::XmlElement& child) { return child.getTagName().equalsIgnoreCase ("PARAM"); }
} // namespace

void removeNonFiniteValues (juce::XmlElement& root)
{
    // Only the value goes; the element and its id stay.
    for (auto* child : root.getChildIterator())
        if (isParam (*child) && child->hasAttribute ("value") && ! std::isfinite (child->getDoubleAttribute ("value")))
            child->removeAttribute ("value");
}

bool isCompleteXmlBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return false;

    const auto length = (juce::int64) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0 || length > (juce::int64) sizeInBytes - 8)
        return false;

    // JUCE decodes the whole text, past a 0 byte too, and reads one byte beyond a sequence cut by its end.
    const auto* text = static_cast<const char*> (data) + 8;
    return std::memchr (text, 0, (size_t) length) == nullptr && juce::CharPointer_UTF8::isValidString (text, (int) length)
           && isBoundedXml (text, (size_t) length, longestStateText);
}

void TarnfellProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    std::unique_ptr<juce::XmlElement> xml;
    {
        const juce::ScopedLock sl (editorStateLock);
        xml = apvts.copyState().createXml();
    }
    if (xml == nullptr)
        return;

    xml->setAttribute ("micChoices", 3);
    for (const auto* id : { "presetName", "presetFolder", "presetFactory" })
        xml->removeAttribute (id);

    {
        // The identity as one copy, so that a preset change on another thread never saves a mixture.
        const juce::ScopedLock sl (lock);
        const auto preset = currentPreset.get();
        if (preset.name.isNotEmpty())
        {
            xml->setAttribute ("presetName", preset.name);
            if (preset.folder.isNotEmpty())
                xml->setAttribute ("presetFolder", preset.folder);
            if (preset.factory)
                xml->setAttribute ("presetFactory", 1);
        }
        if (currentIr != nullptr)
            writeIrElement (*currentIr, *xml);
    }

    copyXmlToBinary (*xml, destData);
}

void TarnfellProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    tuner.open.store (false, std::memory_order_relaxed);

    if (! isCompleteXmlBlock (data, sizeInBytes))
        return;
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return;
    xml->setTagName (apvts.state.getType());      // the tree keeps its own type whatever case the state used

    runMigrations (*xml, MigrationSet::sessionState);
    removeNonFiniteValues (*xml);

    setCurrentPreset (xml->getStringAttribute ("presetName"), xml->getStringAttribute ("presetFolder"),
                      xml->getBoolAttribute ("presetFactory"));

    std::unique_ptr<IrRecord> record;
    juce::String irError;
    for (auto* child = xml->getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();
        if (child->getTagName().equalsIgnoreCase ("IR"))
        {
            if (record == nullptr && irError.isEmpty())
            {
                record = std::make_unique<IrRecord>();
                if (readIrElement (*child, *record).failed())
                {
                    record.reset();
                    irError = "IR ERROR";
                }
            }
            xml->removeChildElement (child, true);
        }
        child = next;
    }

    // The state's response replaces a load that no editor has seen yet, so no editor should switch to it.
    irJustLoaded.store (false);
    installIr (std::move (record), irError);

    {
        const juce::ScopedLock sl (editorStateLock);
        apvts.replaceState (juce::ValueTree::fromXml (*xml));
    }
    stateCounter.fetch_add (1);
}

juce::var TarnfellProcessor::getEditorProperty (const juce::Identifier& id, const juce::var& defaultValue) const
{
    const juce::ScopedLock sl (editorStateLock);
    return apvts.state.getProperty (id, defaultValue);
}

void TarnfellProcessor::setEditorProperty (const juce::Identifier& id, const juce::var& value)
{
    const juce::ScopedLock sl (editorStateLock);
    apvts.state.setProperty (id, value, nullptr);
}
