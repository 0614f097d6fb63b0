#pragma once
// Bytes currently allocated on the heap, from the allocator in use (the sanitizer's allocator
// under ASan, glibc's otherwise), for memory measurements in tests.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace korvane::session::sim {

inline std::size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

}  // namespace korvane::session::sim
