#pragma once

#include "framework/ArtStore.h"

#include <map>
#include <memory>

namespace qv
{

// The process-wide cache holding one store per resource table while any editor holds a reference to it.
// Never touched from the audio thread.
class ArtStoreCache
{
public:
    // The living cache, or a fresh one when the last reference has gone.
    static std::shared_ptr<ArtStoreCache> getShared();

    // The store of that table, built on the first request; valid while the cache lives.
    ArtStore* getStore (const ArtSource& source);

private:
    juce::CriticalSection lock;
    std::map<const char* const*, std::unique_ptr<ArtStore>> stores;
};

} // namespace qv
