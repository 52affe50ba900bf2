#include "run_cli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace talvex {
namespace {

// netCDF and libpq (with HDF5, curl, TLS, Kerberos and LDAP behind them) are loaded only when an ANDI
// file or a PostgreSQL archive is met; linked back in, they would be loaded at every start again.
TEST(CliStartUp, LoadsNeitherNetcdfNorLibpqUntilNeeded) {
    // The dynamic loader lists what it would load and stops before the program runs.
    setenv("LD_TRACE_LOADED_OBJECTS", "1", 1);
    const testing::CommandResult r = testing::RunProgram("talvex-cli", {"--version"});
    unsetenv("LD_TRACE_LOADED_OBJECTS");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_NE(r.out.find("libc.so"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("libnetcdf"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("libpq"), std::string::npos) << r.out;
}

} // namespace
} // namespace talvex
