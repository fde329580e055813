/*
 * Turns a resource table into images and a description in one pass of the constructor. Each name
 * is parsed, unwanted kinds are skipped before their data is fetched, PNGs become variants of the
 * image with their base name, and JSON roots are set aside until the end. No bitmap is decoded
 * here; ArtImage does that when one is first asked for.
 */
#include "framework/ArtStore.h"

namespace qv
{

ArtStore::ArtStore (const ArtSource& source)
{
    if (source.names == nullptr || source.count <= 0 || source.lookup == nullptr)
        return;

    // The roots are kept apart while walking the table, so "common" lies under "art" whatever the table's order.
    juce::Array<juce::var> commonRoots, artRoots;

    for (int i = 0; i < source.count; ++i)
    {
        juce::String base, extension;
        int scale = 1;

        if (source.names[i] == nullptr
             || ! parseArtResourceName (juce::String::fromUTF8 (source.names[i]), base, scale, extension))
            continue;

        // "charset" describes the glyph sheet for the art tools only and is never read.
        const bool isRoot = extension == "json" && (base == "common" || base == "art");

        if (! isRoot && extension != "png")
            continue;

        int size = 0;
        const auto* data = source.lookup (source.names[i], size);

        if (data == nullptr || size <= 0)
            continue;

        if (isRoot)
        {
            (base == "common" ? commonRoots : artRoots).add (juce::JSON::parse (juce::String::fromUTF8 (data, size)));
            continue;
        }

        // Names that differ only in scale share one entry, so logo_png and logo2x_png become two
        // variants of logo.
        auto& image = images[base];

        if (image == nullptr)
            image = std::make_unique<ArtImage>();

        image->setVariant (scale, data, size);
    }

    // Added first because find() asks the last root first; text that failed to parse is void and
    // addRoot() drops it.
    for (const auto& root : commonRoots)
        description.addRoot (root);

    for (const auto& root : artRoots)
        description.addRoot (root);
}

const ArtImage* ArtStore::findImage (const juce::String& baseName) const
{
    const auto found = images.find (baseName);
    return found != images.end() && found->second->getMaxScale() > 0 ? found->second.get() : nullptr;
}

juce::int64 ArtStore::releaseDecodedImages()
{
    juce::int64 freed = 0;

    for (auto& entry : images)
        freed += entry.second->releaseDecodedImages();

    return freed;
}

} // namespace qv
