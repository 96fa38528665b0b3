// A shared library opened at its first use instead of linked, so that the program's start does
// not pay for what only one feature needs. Opened RTLD_LOCAL, so that nothing else in the
// process binds to it by chance, and never closed, so its calls stay valid for the run. Header
// only and without Qt: the kits and the sound output use it as the program does.
#pragma once

#include <dlfcn.h>
#include <string>
#include <type_traits>

namespace openedlibrary {

// The library's handle, or nullptr with why saying why it cannot be had.
inline void *open(const char *library, std::string &why)
{
    void *handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *error = dlerror();
        why = std::string("cannot open ") + library + " (" + (error ? error : "not found") + ")";
    }
    return handle;
}

// Sets call to the library's function of that name; false, with why naming it, when the
// library has none.
template <typename Call> bool resolve(void *handle, Call &call, const char *name, std::string &why)
{
    static_assert(std::is_pointer_v<Call>);
    call = reinterpret_cast<Call>(dlsym(handle, name));
    if (!call)
        why = std::string("the library has no ") + name;
    return call != nullptr;
}

}  // namespace openedlibrary
