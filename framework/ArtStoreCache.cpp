#include "framework/ArtStoreCache.h"

namespace qv
{

std::shared_ptr<ArtStoreCache> ArtStoreCache::getShared()
{
    // Only a weak reference is kept here, so the art dies with the last editor.
    static struct
    {
        juce::SpinLock lock;
        std::weak_ptr<ArtStoreCache> cache;
    } shared;

    const juce::SpinLock::ScopedLockType sl (shared.lock);

    if (auto living = shared.cache.lock())
        return living;

    auto created = std::make_shared<ArtStoreCache>();
    shared.cache = created;
    return created;
}

ArtStore* ArtStoreCache::getStore (const ArtSource& source)
{
    const juce::ScopedLock sl (lock);
    auto& store = stores[source.names];

    // Built inside the lock, so editors opening together never build one table twice.
    if (store == nullptr)
        store = std::make_unique<ArtStore> (source);

    return store.get();
}

} // namespace qv
