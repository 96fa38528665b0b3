// Freed memory given back to the system. The allocator keeps the pages of what was freed in the
// middle of a heap, or in a thread's own arena, resident for the process's life; after a large
// piece of passing work (a parsed document, a check's guesses, a thread's reading) they go back.
// Elsewhere than glibc, nothing.
#pragma once

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace fw {

inline void giveBackFreedMemory()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

}  // namespace fw
