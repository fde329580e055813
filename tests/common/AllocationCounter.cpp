#include "tests/common/AllocationCounter.h"

#include <cstdlib>
#include <new>

#if ! TARNFELL_SANITIZED
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);
extern "C" void __libc_free (void*);
#endif

namespace
{
#if TARNFELL_SANITIZED
// A sanitizer owns malloc and free: only operator new and delete are counted, on top of its allocator.
void* systemAllocate (std::size_t size) { return std::malloc (size); }
void* systemAllocateAligned (std::size_t alignment, std::size_t size) { return std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment); }
void systemFree (void* p) { std::free (p); }
#else
void* systemAllocate (std::size_t size) { return __libc_malloc (size); }
void* systemAllocateAligned (std::size_t alignment, std::size_t size) { return __libc_memalign (alignment, size); }
void systemFree (void* p) { __libc_free (p); }
#endif

thread_local bool armed = false;
thread_local long allocationCount = 0;
thread_local long deallocationCount = 0;

void noteAllocation() noexcept
{
    if (armed)
        ++allocationCount;
}

void noteDeallocation (void* p) noexcept
{
    if (armed && p != nullptr)
        ++deallocationCount;
}

void* allocate (std::size_t size)
{
    noteAllocation();
    if (void* p = systemAllocate (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    if (void* p = systemAllocateAligned ((std::size_t) alignment, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    noteDeallocation (p);
    systemFree (p);
}
} // namespace

namespace testing_support
{
ScopedAllocationCount::ScopedAllocationCount() noexcept
{
    allocationCount = deallocationCount = 0;
    armed = true;
}
ScopedAllocationCount::~ScopedAllocationCount() noexcept { armed = false; }
long ScopedAllocationCount::allocations() const noexcept { return allocationCount; }
long ScopedAllocationCount::deallocations() const noexcept { return deallocationCount; }
} // namespace testing_support

#if ! TARNFELL_SANITIZED
extern "C" void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}
extern "C" void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}
extern "C" void* realloc (void* p, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}
extern "C" void free (void* p)
{
    noteDeallocation (p);
    __libc_free (p);
}
#endif

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
