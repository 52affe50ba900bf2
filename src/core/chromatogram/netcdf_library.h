#pragma once
// libnetcdf, loaded the first time an ANDI file is read or written. Linked in, it and the ~35 libraries
// it needs (HDF5, curl, TLS, Kerberos, LDAP, ...) were loaded at every start of both programs, which
// doubled the start-up of the command-line program although most runs never meet a netCDF file.

#include <netcdf.h>
#include <netcdf_mem.h>

namespace talvex::andi {

// The functions the ANDI reader and writer call, each with the type of its declaration in <netcdf.h>.
#define TALVEX_NETCDF_FUNCTIONS(X)                                                                           \
    X(open_mem)                                                                                              \
    X(create_mem)                                                                                            \
    X(close)                                                                                                 \
    X(close_memio)                                                                                           \
    X(strerror)                                                                                              \
    X(set_fill)                                                                                              \
    X(enddef)                                                                                                \
    X(def_dim)                                                                                               \
    X(def_var)                                                                                               \
    X(inq_att)                                                                                               \
    X(inq_dimid)                                                                                             \
    X(inq_dimlen)                                                                                            \
    X(inq_varid)                                                                                             \
    X(inq_vartype)                                                                                           \
    X(inq_varndims)                                                                                          \
    X(inq_vardimid)                                                                                          \
    X(get_att_text)                                                                                          \
    X(get_att_string)                                                                                        \
    X(get_att_double)                                                                                        \
    X(get_var_text)                                                                                          \
    X(get_var_string)                                                                                        \
    X(get_var_float)                                                                                         \
    X(get_var_double)                                                                                        \
    X(free_string)                                                                                           \
    X(put_att_text)                                                                                          \
    X(put_att_int)                                                                                           \
    X(put_att_double)                                                                                        \
    X(put_var_text)                                                                                          \
    X(put_var_int)                                                                                           \
    X(put_var_float)                                                                                         \
    X(put_var_double)

struct NetcdfLibrary {
#define TALVEX_NETCDF_MEMBER(name) decltype(&::nc_##name) name = nullptr;
    TALVEX_NETCDF_FUNCTIONS(TALVEX_NETCDF_MEMBER)
#undef TALVEX_NETCDF_MEMBER
};

// The library, loaded once for the life of the process (thread-safe). Throws std::runtime_error naming
// the library and the loader's reason when it cannot be loaded or lacks a function.
const NetcdfLibrary& Netcdf();

} // namespace talvex::andi
