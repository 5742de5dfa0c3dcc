#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define COMMANDO_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COMMANDO_LSAN 1
#endif
#endif
#ifdef COMMANDO_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace client_test {

// SDL and what it loads (the X client library, Mesa and its shader
// compiler, D-Bus) keep allocations for the life of the process; under the
// leak checker they would read as ours. While one of these lives, what this
// thread allocates is not reported: hold it only around SDL and GL work.
struct LibraryLeaksIgnored {
#ifdef COMMANDO_LSAN
    LibraryLeaksIgnored() { __lsan_disable(); }
    ~LibraryLeaksIgnored() { __lsan_enable(); }
    LibraryLeaksIgnored(const LibraryLeaksIgnored&) = delete;
    LibraryLeaksIgnored& operator=(const LibraryLeaksIgnored&) = delete;
#endif
};

}  // namespace client_test
