/*
 * Replaces the program's heap functions and, in unsanitized builds, its blocking pthread and sleep
 * calls with versions that bump a counter and forward to the real ones. The counters and the armed
 * flag belong to the thread, not to the ScopedAllocationCount object, whose constructor clears and
 * arms them and whose destructor disarms them. Scopes therefore do not nest: an inner one wipes
 * the outer one's counts and ends its counting. The C++ operators go straight to the underlying
 * allocator, past the replaced malloc and free, so one new counts once.
 */
#include "tests/common/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if ! TARNFELL_SANITIZED
 #include <dlfcn.h>
 #include <pthread.h>
 #include <sched.h>
 #include <time.h>
 #include <unistd.h>

// glibc's own entry points. The replaced malloc family forwards here because calling malloc by
// name would come straight back to the wrapper, and looking it up with dlsym could itself
// allocate.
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
// aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up: 20
// bytes at alignment 16 become 32.
void* systemAllocateAligned (std::size_t alignment, std::size_t size) { return std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment); }
void systemFree (void* p) { std::free (p); }
#else
void* systemAllocate (std::size_t size) { return __libc_malloc (size); }
// memalign takes any size, so nothing is rounded here. Its blocks go back through the ordinary
// free.
void* systemAllocateAligned (std::size_t alignment, std::size_t size) { return __libc_memalign (alignment, size); }
void systemFree (void* p) { __libc_free (p); }
#endif

// These four start from constants and need no run-time construction, which matters because malloc
// can run before main. Being per thread, they need no atomics, and other threads' work does not
// show up.
thread_local bool armed = false;
thread_local long allocationCount = 0;
thread_local long deallocationCount = 0;
thread_local long lockOrWaitCount = 0;

void noteAllocation() noexcept
{
    // Callers note the request before making it, so an allocation that fails is counted too.
    if (armed)
        ++allocationCount;
}

void noteDeallocation (void* p) noexcept
{
    // Freeing null does nothing, so it is not counted as a deallocation.
    if (armed && p != nullptr)
        ++deallocationCount;
}

void* allocate (std::size_t size)
{
    noteAllocation();
    // A zero-size request asks for one byte, because the system allocator may answer zero with
    // null, which would look like exhaustion and throw.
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
    // One path serves plain and aligned blocks alike, so the delete operators can drop the size
    // and alignment they are given.
    systemFree (p);
}

#if ! TARNFELL_SANITIZED
void noteLockOrWait() noexcept
{
    if (armed)
        ++lockOrWaitCount;
}

// dlsym may allocate or lock, so every real function is found before a count is armed (or by the first call, which
// is then unarmed). A wrapper reached again from inside dlsym would recurse without end: that stops the program.
thread_local bool resolving = false;

template <typename Function>
Function findReal (std::atomic<Function>& cache, const char* name, const char* version = nullptr) noexcept
{
    // Once an address is cached this is a single load. Two threads that both miss look up the same
    // address and store it twice, which does no harm.
    if (Function f = cache.load (std::memory_order_acquire))
        return f;
    if (resolving)
        std::abort();

    // RTLD_NEXT searches after this binary in load order, so the lookup finds the library's
    // function and not the wrapper of the same name below.
    resolving = true;
    // Versioned first: a plain lookup of the condition functions may find the compatibility ones from before 2.3.2.
    void* symbol = version != nullptr ? dlvsym (RTLD_NEXT, name, version) : nullptr;
    // The unversioned lookup also covers platforms whose C library does not carry the requested
    // version tag.
    if (symbol == nullptr)
        symbol = dlsym (RTLD_NEXT, name);
    resolving = false;
    // Without a real function the wrapper has nothing to forward to. findAllReal() looks up all
    // ten names, so one missing name stops the program even if the test never calls it.
    if (symbol == nullptr)
        std::abort();

    const auto f = reinterpret_cast<Function> (symbol);
    cache.store (f, std::memory_order_release);
    return f;
}

// Null means not looked up yet. The caches are constant-initialised, so a wrapper called during
// start-up finds null and not garbage.
std::atomic<int (*) (pthread_mutex_t*)> realMutexLock { nullptr };
std::atomic<int (*) (pthread_rwlock_t*)> realReadLock { nullptr };
std::atomic<int (*) (pthread_rwlock_t*)> realWriteLock { nullptr };
std::atomic<int (*) (pthread_cond_t*, pthread_mutex_t*)> realConditionWait { nullptr };
std::atomic<int (*) (pthread_cond_t*, pthread_mutex_t*, const timespec*)> realConditionTimedWait { nullptr };
std::atomic<int (*) (pthread_cond_t*, pthread_mutex_t*, clockid_t, const timespec*)> realConditionClockWait { nullptr };
std::atomic<int (*)()> realYield { nullptr };
std::atomic<int (*) (const timespec*, timespec*)> realNanosleep { nullptr };
std::atomic<int (*) (clockid_t, int, const timespec*, timespec*)> realClockNanosleep { nullptr };
std::atomic<int (*) (useconds_t)> realUsleep { nullptr };

auto mutexLock() noexcept { return findReal (realMutexLock, "pthread_mutex_lock"); }
auto readLock() noexcept { return findReal (realReadLock, "pthread_rwlock_rdlock"); }
auto writeLock() noexcept { return findReal (realWriteLock, "pthread_rwlock_wrlock"); }
auto conditionWait() noexcept { return findReal (realConditionWait, "pthread_cond_wait", "GLIBC_2.3.2"); }
auto conditionTimedWait() noexcept { return findReal (realConditionTimedWait, "pthread_cond_timedwait", "GLIBC_2.3.2"); }
auto conditionClockWait() noexcept { return findReal (realConditionClockWait, "pthread_cond_clockwait"); }
auto yield() noexcept { return findReal (realYield, "sched_yield"); }
auto sleepNanoseconds() noexcept { return findReal (realNanosleep, "nanosleep"); }
auto sleepOnClock() noexcept { return findReal (realClockNanosleep, "clock_nanosleep"); }
auto sleepMicroseconds() noexcept { return findReal (realUsleep, "usleep"); }

void findAllReal() noexcept
{
    // The returned pointers are dropped on purpose; the calls are made only to fill the caches.
    mutexLock(); readLock(); writeLock();
    conditionWait(); conditionTimedWait(); conditionClockWait();
    yield(); sleepNanoseconds(); sleepOnClock(); sleepMicroseconds();
}
#endif
} // namespace

namespace testing_support
{
ScopedAllocationCount::ScopedAllocationCount() noexcept
{
   #if ! TARNFELL_SANITIZED
    findAllReal();
   #endif
    // Cleared while still disarmed, then armed as the last step, so the constructor's own work is
    // not in the counts.
    allocationCount = deallocationCount = lockOrWaitCount = 0;
    armed = true;
}
ScopedAllocationCount::~ScopedAllocationCount() noexcept { armed = false; }
// The three readers return the calling thread's counters, so they are meaningful only on the
// thread that made the object.
long ScopedAllocationCount::allocations() const noexcept { return allocationCount; }
long ScopedAllocationCount::deallocations() const noexcept { return deallocationCount; }
long ScopedAllocationCount::locksOrWaits() const noexcept { return lockOrWaitCount; }
} // namespace testing_support

#if ! TARNFELL_SANITIZED
extern "C" void* malloc (std::size_t size)
{
    // Unlike allocate(), this passes a null result on to the caller, as C code expects.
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
    // Counts as one allocation whether the block grows in place, moves or shrinks; the release of
    // an old block inside the library is not counted as a deallocation.
    noteAllocation();
    return __libc_realloc (p, size);
}
extern "C" void free (void* p)
{
    noteDeallocation (p);
    __libc_free (p);
}

// Only the calls that can block count: a try-lock or an unlock never waits.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    // Counted even when the mutex is free: what matters is that the call could block, not that it
    // did.
    noteLockOrWait();
    return mutexLock() (mutex);
}
extern "C" int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
{
    noteLockOrWait();
    return readLock() (lock);
}
extern "C" int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
{
    noteLockOrWait();
    return writeLock() (lock);
}
extern "C" int pthread_cond_wait (pthread_cond_t* condition, pthread_mutex_t* mutex)
{
    noteLockOrWait();
    return conditionWait() (condition, mutex);
}
extern "C" int pthread_cond_timedwait (pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec* until)
{
    noteLockOrWait();
    return conditionTimedWait() (condition, mutex, until);
}
extern "C" int pthread_cond_clockwait (pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock, const timespec* until)
{
    // A wrapper of its own, since C++ library waits against a steady clock may come through this
    // function and not through the timed wait above.
    noteLockOrWait();
    return conditionClockWait() (condition, mutex, clock, until);
}
extern "C" int sched_yield() noexcept
{
    noteLockOrWait();
    return yield()();
}
extern "C" int nanosleep (const timespec* duration, timespec* remaining)
{
    // The result and the remaining time pass through untouched, so a caller that resumes an
    // interrupted sleep behaves as usual; each resumed call counts again.
    noteLockOrWait();
    return sleepNanoseconds() (duration, remaining);
}
extern "C" int clock_nanosleep (clockid_t clock, int flags, const timespec* duration, timespec* remaining)
{
    noteLockOrWait();
    return sleepOnClock() (clock, flags, duration, remaining);
}
extern "C" int usleep (useconds_t microseconds)
{
    noteLockOrWait();
    return sleepMicroseconds() (microseconds);
}
#endif

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// The nothrow forms turn the exception from allocate() into null, and the attempt is still
// counted.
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
