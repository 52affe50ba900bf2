/*
 * Binds each function listed in TALVEX_NETCDF_FUNCTIONS under its "nc_" name from the shared
 * netCDF library; Netcdf() returns the once-loaded table.
 */
#include "core/chromatogram/netcdf_library.h"

#include "core/common/shared_library.h"

namespace talvex::andi {
namespace {

bool BindAll(SharedLibrary& library, NetcdfLibrary& nc) {
#define TALVEX_NETCDF_BIND(name) &&library.Bind(nc.name, "nc_" #name)
    // The macro chains the binds with &&, so the first failing bind stops the rest.
    return true TALVEX_NETCDF_FUNCTIONS(TALVEX_NETCDF_BIND);
#undef TALVEX_NETCDF_BIND
}

} // namespace

const NetcdfLibrary& Netcdf() {
    return LoadedLibrary<NetcdfLibrary>(TALVEX_NETCDF_SONAME, BindAll,
                                        "the netCDF library cannot be loaded: ");
}

} // namespace talvex::andi
