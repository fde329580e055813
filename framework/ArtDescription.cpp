/*
 * Answers questions about the art by walking dotted paths through JSON objects. find() tries the
 * roots from the last added to the first, and the typed getters build on it, each with its own
 * path prefix. A path that leads nowhere gives a void value, on which a getter with a fallback
 * returns that fallback.
 */
#include "framework/ArtDescription.h"

#include <cmath>
#include <limits>

namespace qv
{

void ArtDescription::addRoot (const juce::var& root)
{
    if (root.getDynamicObject() != nullptr)
        roots.add (root);
}

static juce::var findInRoot (const juce::var& root, const juce::StringArray& parts)
{
    auto current = root;

    for (const auto& part : parts)
    {
        // A number, string or array has no members, so a path that goes deeper than one ends here
        // as void.
        auto* object = current.getDynamicObject();

        // An empty part can name no member (and juce::Identifier refuses an empty name).
        if (object == nullptr || part.isEmpty() || ! object->hasProperty (part))
            return {};

        current = object->getProperty (part);
    }

    return current;
}

juce::var ArtDescription::find (const juce::String& dottedPath) const
{
    auto parts = juce::StringArray::fromTokens (dottedPath, ".", "");

    // fromTokens gives no token for ""; walking zero parts would answer with a whole root.
    if (parts.isEmpty())
        parts.add ({});

    // The first non-void value wins whole: an array or object in a later root hides the one at the
    // same path in an earlier root, and their contents are not merged.
    for (int i = roots.size(); --i >= 0;)
    {
        const auto value = findInRoot (roots.getReference (i), parts);

        if (! value.isVoid())
            return value;
    }

    return {};
}

juce::Rectangle<float> ArtDescription::getRect (const juce::String& artName, juce::Rectangle<float> fallback) const
{
    const auto value = find ("layout." + artName);
    const auto* array = value.getArray();

    // Elements past the fourth are ignored, and a shorter array counts as absent, the same test as
    // in hasRect().
    if (array == nullptr || array->size() <= 3)
        return fallback;

    const auto element = [array] (int i) { return (float) (double) array->getReference (i); };
    return { element (0), element (1), element (2), element (3) };
}

bool ArtDescription::hasRect (const juce::String& artName) const
{
    const auto value = find ("layout." + artName);
    const auto* array = value.getArray();
    return array != nullptr && array->size() > 3;
}

int ArtDescription::getFrameCount (const juce::String& artName, int fallback) const
{
    const auto value = find ("frames." + artName);

    // The fallback is passed through as given, without the lower limit of 1 applied below.
    if (value.isVoid())
        return fallback;

    int count = (int) value;

    if (value.isDouble() || value.isInt64())
    {
        // Converting a non-finite or out-of-range double to int is undefined, so those are limited first.
        const auto number = (double) value;
        count = std::isfinite (number) ? (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                                                             (double) std::numeric_limits<int>::max(), number)
                                       : 1;
    }

    return count < 2 ? 1 : count;
}

juce::String ArtDescription::getGlyphOrder (const juce::String& fallback) const
{
    const auto value = find ("glyphs.order");
    return value.isVoid() ? fallback : value.toString();
}

} // namespace qv
