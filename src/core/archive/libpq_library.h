#pragma once
// libpq, loaded the first time a PostgreSQL archive is opened. Linked in, it brought Kerberos, LDAP, SASL
// and TLS into every start of both programs, although most workstations keep their archive in SQLite.

#include <libpq-fe.h>

namespace talvex::archive {

// The functions the PostgreSQL connection calls, each with the type of its declaration in <libpq-fe.h>.
#define TALVEX_LIBPQ_FUNCTIONS(X)                                                                            \
    X(connectdbParams)                                                                                       \
    X(status)                                                                                                \
    X(errorMessage)                                                                                          \
    X(setNoticeProcessor)                                                                                    \
    X(finish)                                                                                                \
    X(exec)                                                                                                  \
    X(execParams)                                                                                            \
    X(resultStatus)                                                                                          \
    X(resultErrorField)                                                                                      \
    X(resultErrorMessage)                                                                                    \
    X(ntuples)                                                                                               \
    X(nfields)                                                                                               \
    X(getisnull)                                                                                             \
    X(getvalue)                                                                                              \
    X(getlength)                                                                                             \
    X(ftype)                                                                                                 \
    X(clear)

struct LibpqLibrary {
#define TALVEX_LIBPQ_MEMBER(name) decltype(&::PQ##name) name = nullptr;
    TALVEX_LIBPQ_FUNCTIONS(TALVEX_LIBPQ_MEMBER)
#undef TALVEX_LIBPQ_MEMBER
};

// The library, loaded once for the life of the process (thread-safe). Throws std::runtime_error with a
// reason for the operator when it cannot be loaded or lacks a function.
const LibpqLibrary& Libpq();

} // namespace talvex::archive
