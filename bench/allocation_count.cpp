#include "allocation_count.h"

#include <errno.h>
#include <stddef.h>
#include <stdlib.h>

#if defined(__SANITIZE_ADDRESS__)
#define ADF_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define ADF_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef ADF_COUNT_ALLOCATIONS
#define ADF_COUNT_ALLOCATIONS 1
#endif

namespace {

uint64_t outsideCount, setenvCount;
int insideSetenv; // nonzero while the platform's setenv runs

void Count(void) {
    __atomic_fetch_add(insideSetenv ? &setenvCount : &outsideCount, 1, __ATOMIC_RELAXED);
}

} // namespace

// The module's call to setenv, and the benchmark's own, come here through
// the linker's --wrap=setenv.
extern "C" int __real_setenv(const char *name, const char *value, int replace);
extern "C" int __wrap_setenv(const char *name, const char *value, int replace) {
    insideSetenv++;
    int result = __real_setenv(name, value, replace);
    insideSetenv--;
    return result;
}

bool AllocationsCounted(void) {
    return ADF_COUNT_ALLOCATIONS;
}

AllocationTally CurrentTally(void) {
    return {__atomic_load_n(&outsideCount, __ATOMIC_RELAXED),
            __atomic_load_n(&setenvCount, __ATOMIC_RELAXED)};
}

#if ADF_COUNT_ALLOCATIONS
// glibc's allocator under its own names; these definitions take the place
// of malloc and the rest for every caller in the process, glibc included.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *block);

void *malloc(size_t size) noexcept {
    Count();
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size) noexcept {
    Count();
    return __libc_calloc(count, size);
}

void *realloc(void *block, size_t size) noexcept {
    Count();
    return __libc_realloc(block, size);
}

void *memalign(size_t alignment, size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}

void *aligned_alloc(size_t alignment, size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **block, size_t alignment, size_t size) noexcept {
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count();
    void *p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *block = p;
    return 0;
}

void free(void *block) noexcept {
    __libc_free(block);
}
}
#endif
