#include "cli/chart_source.h"

#include "core/archive/archive.h"

namespace talvex::cli {

std::unique_ptr<controlchart::ControlSource> OpenControlSource(const std::string& url, std::string& error) {
    // A chart only reads.
    return archive::Archive::OpenExisting(url, error);
}

} // namespace talvex::cli
