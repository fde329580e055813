#include "framework/ArtStore.h"

namespace qv
{

ArtStore::ArtStore (const ArtSource& source)
{
    if (source.names == nullptr || source.count <= 0 || source.lookup == nullptr)
        return;

    // "charset" describes the glyph sheet for the art tools only and is never read.
    for (const char* root : { "common", "art" })
    {
        for (int i = 0; i < source.count; ++i)
        {
            juce::String base, extension;
            int scale = 1;

            if (source.names[i] == nullptr
                 || ! parseArtResourceName (juce::String::fromUTF8 (source.names[i]), base, scale, extension)
                 || extension != "json" || base != root)
                continue;

            int size = 0;

            if (const auto* data = source.lookup (source.names[i], size); data != nullptr && size > 0)
                description.addRoot (juce::JSON::parse (juce::String::fromUTF8 (data, size)));
        }
    }

    for (int i = 0; i < source.count; ++i)
    {
        juce::String base, extension;
        int scale = 1;

        if (source.names[i] == nullptr
             || ! parseArtResourceName (juce::String::fromUTF8 (source.names[i]), base, scale, extension)
             || extension != "png")
            continue;

        int size = 0;
        const auto* data = source.lookup (source.names[i], size);

        if (data == nullptr || size <= 0)
            continue;

        auto& image = images[base];

        if (image == nullptr)
            image = std::make_unique<ArtImage>();

        image->setVariant (scale, data, size);
    }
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
