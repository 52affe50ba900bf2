/*
 * Loads a library through dlopen and finds its functions through dlsym, keeping "soname: why" for
 * the latest failure.
 */
#include "core/common/shared_library.h"

#include <dlfcn.h>

namespace talvex {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
    // RTLD_NOW resolves all references at load, so a missing dependency fails here.
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = soname_ + ": " + (why ? why : "cannot be loaded");
    }
}

void* SharedLibrary::Symbol(const char* name) {
    if (!handle_)
        return nullptr;
    void* symbol = dlsym(handle_, name);
    if (!symbol)
        error_ = soname_ + ": no function " + name;
    return symbol;
}

} // namespace talvex
