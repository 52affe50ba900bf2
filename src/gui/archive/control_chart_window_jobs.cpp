/*
 * Runs the control-chart window's archive reads and writes against one connection that is opened
 * lazily and guarded by a mutex, so only one job touches it at a time. Load and Write each take
 * the lock and then call Opened, which returns the held connection or opens a new one from the
 * URL. Any failed read or write drops the connection, so the next job reopens it. Load returns the
 * components and a built chart with its layout. AddPhase and ExcludePoint wrap their archive call
 * in Write, which also refuses when the archive is read-only. Errors come back as operator text,
 * and an empty string means success.
 */
#include "gui/archive/control_chart_window_jobs.h"

#include "core/archive/archive.h"
#include "core/archive/archive_location.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace talvex::gui {

using namespace controlchart;

ChartArchiveSession::ChartArchiveSession(std::string url) : url_(std::move(url)) {}

ChartArchiveSession::~ChartArchiveSession() = default;

// Called only with mutex_ held by Load or Write. When Open fails, archive_ stays empty, `error` is
// filled and null is returned, so the next call tries again.
archive::Archive* ChartArchiveSession::Opened(std::string& error) {
    if (archive_)
        return archive_.get();
    // The window only reads until the operator writes a phase or an exclusion: an SQLite archive that
    // is not there is not created for it.
    const archive::ArchiveLocation location = archive::ParseArchiveUrl(url_);
    std::error_code ec;
    // A PostgreSQL target is not a file, so judging it is left to Open. exists with an error_code
    // does not throw, and a filesystem error counts as not found.
    if (!location.postgresql && !std::filesystem::exists(location.target, ec)) {
        error = "Архив недоступен: файл " + location.target +
                " не найден (в архив ещё ничего не записано или путь указан неверно).";
        return nullptr;
    }
    std::string reason;
    archive_ = archive::Archive::Open(url_, reason);
    if (!archive_)
        error = "Архив недоступен: " + reason;
    return archive_.get();
}

LoadedChart ChartArchiveSession::Load(const SeriesQuery& asked) {
    const std::lock_guard lock(mutex_);
    LoadedChart out;
    archive::Archive* archive = Opened(out.error);
    if (!archive)
        return out;
    const SeriesKey& key = asked.key;
    std::string error;
    auto components = archive->SeriesComponents(key.kind, key.medium, key.list, error);
    if (!components) {
        out.error = "Не удалось прочитать архив: " + error;
        // Dropping the connection makes the next job reopen it, which finds a server that has come
        // back.
        archive_.reset();
        return out;
    }
    out.components = std::move(*components);
    out.readOnlyReason = archive->ReadOnlyReason();
    // No components means the series has no results yet: hasChart stays false and no error is set.
    if (out.components.empty())
        return out;
    // An asked component the archive does not hold falls back to the first one listed. For
    // example, with components {A, B} and C asked, A is charted.
    SeriesQuery query = asked;
    if (std::find(out.components.begin(), out.components.end(), query.key.component) == out.components.end())
        query.key.component = out.components.front();
    // Each query is checked on its own: the archive names only the last one's failure.
    std::vector<ControlObservation> observations = archive->Observations(query);
    std::string failed = archive->LastError();
    // The Phases error is taken only when Observations succeeded, so the first failure is the one
    // reported.
    std::vector<PhaseStart> phases = archive->Phases(query.key);
    if (failed.empty())
        failed = archive->LastError();
    if (!failed.empty()) {
        out.error = "Не удалось прочитать архив: " + failed;
        archive_.reset();
        return out;
    }
    out.chart = BuildChart(query.key, observations, phases);
    out.layout = LayOutChart(out.chart);
    out.hasChart = true;
    return out;
}

std::string ChartArchiveSession::AddPhase(const SeriesKey& key, bool everyComponent, std::int64_t from,
                                          const std::string& reason) {
    // nullopt asks the archive for the phase on every component of the kind and medium; otherwise
    // the phase applies to the key's component alone.
    const std::optional<std::string> component =
        everyComponent ? std::nullopt : std::optional<std::string>(key.component);
    // The lambda captures by reference and is run synchronously inside Write, so key, component
    // and reason outlive it.
    return Write("Этап не записан в архив: ", [&](archive::Archive& archive, std::string& error) {
        return archive.AddPhase(key.kind, key.medium, component, from, reason, error);
    });
}

std::string ChartArchiveSession::ExcludePoint(std::int64_t order, const std::string& reason) {
    return Write("Исключение не записано в архив: ", [&](archive::Archive& archive, std::string& error) {
        return archive.ExcludePoint(order, reason, error);
    });
}

std::string ChartArchiveSession::Write(const char* failure,
                                       const std::function<bool(archive::Archive&, std::string&)>& write) {
    const std::lock_guard lock(mutex_);
    std::string error;
    archive::Archive* archive = Opened(error);
    if (!archive)
        return error;
    // A read-only archive returns its reason as the error, and the write is never called.
    if (archive->ReadOnly())
        return archive->ReadOnlyReason();
    if (!write(*archive, error)) {
        // Opened again for the next job: the connection may be what failed.
        archive_.reset();
        return failure + error;
    }
    return {};
}

} // namespace talvex::gui
