#pragma once

#ifndef TARNFELL_SANITIZED
 #define TARNFELL_SANITIZED 0
#endif

// Counts heap operations made by the current thread while a ScopedAllocationCount is alive. Linking
// AllocationCounter.cpp replaces the global operator new/delete and malloc/free for the whole test binary and, outside
// sanitized builds (the sanitizer owns those functions), wraps the C library's blocking locks, condition waits,
// yields and sleeps, so that locksOrWaits() counts them too; under a sanitizer it stays 0.
namespace testing_support
{
class ScopedAllocationCount
{
public:
    ScopedAllocationCount() noexcept;
    ~ScopedAllocationCount() noexcept;

    long allocations() const noexcept;
    long deallocations() const noexcept;
    long locksOrWaits() const noexcept;

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;
};
} // namespace testing_support
