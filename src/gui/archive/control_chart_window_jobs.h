#pragma once
// The archive work of the control-chart window: each call runs on a worker thread, one at a time per
// window, and returns plain values for the GUI thread to show.

#include "core/controlchart/chart_layout.h"
#include "core/controlchart/control_chart.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace talvex::archive {
class Archive;
}

namespace talvex::gui {

struct LoadedChart {
    std::string error;                   // for the operator, in Russian; the rest is empty then
    std::vector<std::string> components; // the series of the kind, medium and list that have results
    bool hasChart = false;               // false when the kind, medium and list have no series yet
    controlchart::Chart chart;
    controlchart::ChartLayout layout;
    std::string readOnlyReason; // why phases and exclusions cannot be written; empty when they can
};

// One archive connection shared by the window's jobs; opened at the first job and again after a failed
// one, so that a server that comes back is found without reopening the window.
class ChartArchiveSession {
public:
    explicit ChartArchiveSession(std::string url);
    ~ChartArchiveSession();

    // The components of the query's kind, medium and list, and the chart of its component (of the first
    // one when the archive has no results of the component asked for).
    LoadedChart Load(const controlchart::SeriesQuery& query);
    // A new phase from `from` of the shown component, or of every component of its kind and medium.
    std::string AddPhase(const controlchart::SeriesKey& key, bool everyComponent, std::int64_t from,
                         const std::string& reason);
    // Excludes the point of `order` from the rules; the reason is kept with it.
    std::string ExcludePoint(std::int64_t order, const std::string& reason);

private:
    archive::Archive* Opened(std::string& error);
    // One of the operator's writes: empty when it is stored, else `failure` and the reason.
    std::string Write(const char* failure, const std::function<bool(archive::Archive&, std::string&)>& write);

    std::mutex mutex_;
    std::string url_;
    std::unique_ptr<archive::Archive> archive_;
};

} // namespace talvex::gui
