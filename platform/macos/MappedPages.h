// The pages of a read-only file mapping given back once a look-up is done: the file stays in
// the system's cache, so the next look-up maps them in again at the cost of a minor fault,
// and the program holds only what a look-up is reading. Without it every page a bisection
// touched, and the pages the system maps around each, stayed with the program for its run.
#pragma once

#include <cstdint>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace macos {

// bytes: the whole of a file's mapping, as mmap or QFile::map gave it (page-aligned).
inline void releaseMappedPages(std::string_view bytes)
{
    static const auto pageSize = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<std::uintptr_t>(bytes.data());
    if (bytes.empty() || pageSize == 0 || at % pageSize != 0)
        return;
    ::madvise(const_cast<char *>(bytes.data()), bytes.size(), MADV_DONTNEED);
}

}  // namespace macos
