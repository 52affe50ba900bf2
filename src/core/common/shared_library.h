#pragma once
// Libraries that the programs load by their soname the first time they need them, instead of linking
// them: a library linked in is loaded, with everything it needs, at every start of every program.

#include <stdexcept>
#include <string>
#include <utility>

namespace talvex {

class SharedLibrary {
public:
    // Loads the library; it stays loaded for the life of the process.
    explicit SharedLibrary(const char* soname);

    bool ok() const { return handle_ != nullptr; }
    // "soname: why", once loading or binding has failed.
    const std::string& error() const { return error_; }

    // Sets `fn` to the library's function `name`; false, with error() saying so, when it has none.
    template <typename Fn> bool Bind(Fn& fn, const char* name) {
        fn = reinterpret_cast<Fn>(Symbol(name));
        return fn != nullptr;
    }

private:
    void* Symbol(const char* name);

    void* handle_ = nullptr;
    std::string soname_;
    std::string error_;
};

// The table of functions `Api`, filled by `bind` from the library `soname` the first time it is asked for
// (thread-safe). Throws std::runtime_error with `failure` followed by SharedLibrary::error() when the
// library or a function is missing; every later call throws the same.
template <typename Api>
const Api& LoadedLibrary(const char* soname, bool (*bind)(SharedLibrary&, Api&), const char* failure) {
    static const std::pair<Api, std::string> loaded = [&] {
        std::pair<Api, std::string> out;
        SharedLibrary library(soname);
        if (!library.ok() || !bind(library, out.first))
            out.second = failure + library.error();
        return out;
    }();
    if (!loaded.second.empty())
        throw std::runtime_error(loaded.second);
    return loaded.first;
}

} // namespace talvex
