/*
 * Builds in-memory PNGs, JSON and resource tables for the framework tests, along with a small
 * processor, an editor, mouse events and expected assertions. Blocks from the make functions go
 * into an ArtTable, whose source() hands out the listed names and a plain function pointer. A call
 * through that pointer goes by way of a static slot back to the table's find(), which counts it.
 * The slots and the current ExpectedAssertion are process-wide state. Fill a table before calling
 * source(), and keep it alive while that source is in use.
 */
#include "FrameworkFixtures.h"

#include <array>
#include <utility>

namespace fixtures
{

juce::MemoryBlock makePng (int width, int height, std::function<juce::Colour (int, int)> colourAt)
{
    juce::Image image (juce::Image::ARGB, width, height, true);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, colourAt (x, y));

    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::MemoryBlock makeSolidPng (int width, int height, juce::Colour colour)
{
    return makePng (width, height, [colour] (int, int) { return colour; });
}

juce::MemoryBlock makeStripPng (const std::vector<juce::Colour>& cellColours, int cellWidth, int height,
                                int extraColumns, juce::Colour extraColour)
{
    const int cells = (int) cellColours.size();
    return makePng (cells * cellWidth + extraColumns, height, [&] (int x, int)
    {
        // With 3 cells of 4 pixels and 2 extra columns the image is 14 wide: x = 11 gives 11 / 4 =
        // 2, the last cell, while x = 12 and 13 take the extra colour.
        return x < cells * cellWidth ? cellColours[(size_t) (x / cellWidth)] : extraColour;
    });
}

juce::MemoryBlock makeJson (const juce::String& text)
{
    // The byte count leaves out the terminating zero, so the block holds just the text.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

//==============================================================================
struct ArtTableAccess
{
    static constexpr size_t numSlots = 64;
    static inline std::array<ArtTable*, numSlots> slots {};
    static inline juce::SpinLock slotLock;

    // The lookup signature has no argument for a table, so the function itself has to select it:
    // each N gives a separate function bound to slots[N].
    template <size_t N>
    static const char* lookupInSlot (const char* name, int& size)    { return slots[N]->find (name, size); }

    template <size_t... N>
    static constexpr std::array<const char* (*) (const char*, int&), numSlots> makeLookups (std::index_sequence<N...>)
    {
        return { &lookupInSlot<N>... };
    }

    static inline const auto lookups = makeLookups (std::make_index_sequence<numSlots>());
};

// Takes the lowest free slot, so a lookup function is used again once its table is destroyed. With
// all 64 slots taken, slot stays -1, the test fails and source() carries a null lookup.
ArtTable::ArtTable()
{
    const juce::SpinLock::ScopedLockType sl (ArtTableAccess::slotLock);

    for (size_t i = 0; i < ArtTableAccess::numSlots; ++i)
    {
        if (ArtTableAccess::slots[i] == nullptr)
        {
            ArtTableAccess::slots[i] = this;
            slot = (int) i;
            break;
        }
    }

    if (slot < 0)
        ADD_FAILURE() << "too many fixture tables alive at once";
}

ArtTable::~ArtTable()
{
    const juce::SpinLock::ScopedLockType sl (ArtTableAccess::slotLock);

    if (slot >= 0)
        ArtTableAccess::slots[(size_t) slot] = nullptr;
}

ArtTable& ArtTable::add (const std::string& name, const juce::MemoryBlock& block)
{
    names.push_back (name);
    data[name] = block;
    return *this;
}

ArtTable& ArtTable::addEmpty (const std::string& name)
{
    names.push_back (name);
    data[name] = juce::MemoryBlock();
    return *this;
}

ArtTable& ArtTable::addMissing (const std::string& name)
{
    names.push_back (name);
    return *this;
}

const qv::ArtSource& ArtTable::source()
{
    // Rebuilt on each call because a further add can move the strings in names, which leaves the
    // old pointers dangling.
    namePointers.clear();

    for (const auto& name : names)
        namePointers.push_back (name.c_str());

    artSource = { namePointers.data(), (int) namePointers.size(),
                  slot >= 0 ? ArtTableAccess::lookups[(size_t) slot] : nullptr };
    return artSource;
}

int ArtTable::lookupsOf (const std::string& name) const
{
    const juce::ScopedLock sl (perNameLock);
    const auto found = perName.find (name);
    return found != perName.end() ? found->second : 0;
}

// Counts before searching, so lookups of missing names count too. A miss returns null and leaves
// size untouched.
const char* ArtTable::find (const char* name, int& size)
{
    ++lookupCount;

    {
        const juce::ScopedLock sl (perNameLock);
        ++perName[name];
    }

    const auto found = data.find (name);

    if (found == data.end())
        return nullptr;

    size = (int) found->second.getSize();
    // A block of size 0 still answers with a pointer, as a table holding an empty file would.
    static const char emptyData = 0;
    return size > 0 ? static_cast<const char*> (found->second.getData()) : &emptyData;
}

//==============================================================================
juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
        && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
        && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance
        && std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance;
}

// The range has no step, so fractions such as 0.5 are kept; with three names, -1 and 3 lie outside
// the indices 0 to 2.
LooseChoiceParameter::LooseChoiceParameter (const juce::String& id, juce::StringArray names)
    : juce::AudioParameterFloat (juce::ParameterID { id, 1 }, id, juce::NormalisableRange<float> (-1.0f, 3.0f), 0.0f),
      choices (std::move (names))
{
}

static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "level", 1 }, "Level",
                                                             juce::NormalisableRange<float> (0.0f, 10.0f), 5.0f));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "Mode",
                                                              juce::StringArray { "Low", "Mid", "High" }, 0));
    layout.add (std::make_unique<LooseChoiceParameter> ("loose", juce::StringArray { "A", "B", "C" }));
    return layout;
}

TestProcessor::TestProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo())),
      state (*this, nullptr, "STATE", makeLayout())
{
}

TestEditor::TestEditor (juce::AudioProcessor& p, const qv::ArtSource& source, int width, int height)
    : qv::EditorBase (p, source, width, height)
{
    // Runs in this constructor's body, when contentAreas exists and the layoutContent override is
    // in effect, so a layout made here is recorded.
    setInitialSize();
}

// downPosition defaults to the origin, not to position: an event at (30, 40) without it reads as
// 50 pixels away from the press.
juce::MouseEvent mouseEventFor (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                                juce::Point<float> downPosition, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition, now, 1, dragged);
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Holds one expectation at a time. The destructor resets it to null and does not restore an
// earlier one, so these objects must not be nested.
static ExpectedAssertion* currentExpectedAssertion = nullptr;

ExpectedAssertion::ExpectedAssertion (const char* sourceFile)
    : file (sourceFile)
{
    currentExpectedAssertion = this;
}

ExpectedAssertion::~ExpectedAssertion()
{
    currentExpectedAssertion = nullptr;
    EXPECT_GT (seen, 0) << "expected a JUCE assertion in " << file;
}

// Matches when the message contains the file name given to the constructor, so one object absorbs
// any number of assertions from that file.
bool ExpectedAssertion::consume (const juce::String& message)
{
    if (currentExpectedAssertion == nullptr || ! message.contains (currentExpectedAssertion->file))
        return false;

    ++currentExpectedAssertion->seen;
    return true;
}

} // namespace fixtures
