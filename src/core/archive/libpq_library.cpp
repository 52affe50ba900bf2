/*
 * Loads libpq once and fills a table of its functions, each bound by its PQ-prefixed symbol.
 */
#include "core/archive/libpq_library.h"

#include "core/common/shared_library.h"

namespace talvex::archive {
namespace {

bool BindAll(SharedLibrary& library, LibpqLibrary& pq) {
// Expands into a chain of &&, so binding stops at the first symbol not found.
#define TALVEX_LIBPQ_BIND(name) &&library.Bind(pq.name, "PQ" #name)
    return true TALVEX_LIBPQ_FUNCTIONS(TALVEX_LIBPQ_BIND);
#undef TALVEX_LIBPQ_BIND
}

} // namespace

const LibpqLibrary& Libpq() {
    return LoadedLibrary<LibpqLibrary>(TALVEX_LIBPQ_SONAME, BindAll,
                                       "клиентская библиотека PostgreSQL не загружается: ");
}

} // namespace talvex::archive
