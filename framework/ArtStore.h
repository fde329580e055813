#pragma once

#include "framework/ArtDescription.h"
#include "framework/ArtImage.h"
#include "framework/ArtSource.h"

#include <map>
#include <memory>

namespace qv
{

// The art of one resource table: images by base name and the art description. Built once, decoded lazily.
class ArtStore
{
public:
    explicit ArtStore (const ArtSource& source);

    // Null when there is no image of that name or it has no variant.
    const ArtImage* findImage (const juce::String& baseName) const;
    const ArtDescription& getDescription() const noexcept     { return description; }
    int getNumImages() const noexcept                         { return (int) images.size(); }

    juce::int64 releaseDecodedImages();

private:
    std::map<juce::String, std::unique_ptr<ArtImage>> images;
    ArtDescription description;

    JUCE_DECLARE_NON_COPYABLE (ArtStore)
};

} // namespace qv
