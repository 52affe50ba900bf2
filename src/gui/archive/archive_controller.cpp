/*
 * Builds a record of the session's calculation on the calling thread and hands each database job
 * to a one-thread pool through RunInBackground: the first lambda does the work, the second handles
 * its outcome. pending_ counts each job from being queued until its outcome lambda starts, and
 * Busy reads that count. When storing needs a reason for an amendment, the operator is asked
 * through the hooks and the same record is stored again with that reason. Every outcome line goes
 * through Report, which posts it to the session's message log and emits finished.
 */
#include "gui/archive/archive_controller.h"

#include "core/app/provenance.h"
#include "core/app/session.h"
#include "core/archive/archive.h"
#include "core/archive/session_record.h"
#include "core/archive/spool.h"
#include "core/common/data_file_io.h"
#include "core/results/results_json.h"
#include "gui/archive/archive_reason_dialog.h"
#include "gui/archive/background.h"

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace talvex::gui {
namespace {

// A finished job: the operator's line, or nothing when there was nothing to say.
struct JobText {
    QString text;
    bool failed = false;
};

QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}

// What sending the spool came to.
JobText FlushText(const archive::FlushReport& report) {
    // The sent count becomes one sentence and each kept record its own, joined by spaces, e.g.
    // sent 3 and one kept gives two sentences with failed true. An empty report gives empty text,
    // which callers skip.
    QStringList lines;
    if (report.sent > 0)
        lines << QStringLiteral("Из очереди архива отправлено записей: %1.").arg(report.sent);
    for (const std::string& kept : report.kept)
        lines << QStringLiteral("Запись осталась в очереди архива: %1").arg(ToQ(kept));
    return {lines.join(QLatin1Char(' ')), !report.kept.empty()};
}

bool SpoolIsEmpty(const std::filesystem::path& folder) {
    std::error_code ec;
    // On an error, such as a missing folder, is_empty yields false but ec is set, so the spool
    // counts as empty and the archive is not opened.
    return std::filesystem::is_empty(folder, ec) || ec;
}

} // namespace

archive::ArchiveRecord CalculationRecord(const Session& session, const QString& deviceName,
                                         const QString& sessionFile, bool keepFiles) {
    // One moment serves both the provenance and the record, so they carry the same time.
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    const Provenance provenance = TakeProvenance(session, now);
    archive::RecordExtras extras;
    extras.resultsJson = ResultsJson(session, provenance);
    extras.deviceName = deviceName.toStdString();
    extras.storeChromatograms = keepFiles;
    // With no session file named, the record carries no session text.
    if (!sessionFile.isEmpty())
        ReadFileFrom(sessionFile.toStdString(), 0, extras.sessionJson, nullptr);
    return archive::BuildArchiveRecord(session, provenance, extras, now);
}

ArchiveHooks DesktopArchiveHooks() {
    ArchiveHooks hooks;
    hooks.askReason = [](QWidget* parent, const QString& message) {
        return AskArchiveReason(parent, message);
    };
    return hooks;
}

ArchiveController::ArchiveController(Session& session, QWidget* window, ArchiveHooks hooks)
    : QObject(window), session_(session), window_(window), hooks_(std::move(hooks)) {
    pool_.setMaxThreadCount(1); // one job at a time, in the order asked
}

ArchiveController::~ArchiveController() {
    // A record in flight has been spooled already; its commit is let finish.
    pool_.waitForDone();
}

void ArchiveController::ArchiveNow(const QString& deviceName, const QString& sessionFile) {
    Archive(deviceName, sessionFile);
}

void ArchiveController::ReportWritten(const QString& deviceName, const QString& sessionFile) {
    // With archiving off in the settings, a written report leaves the archive alone and queues
    // nothing.
    if (LoadArchiveSettings(session_.Settings()).enabled)
        Archive(deviceName, sessionFile);
}

void ArchiveController::Archive(const QString& deviceName, const QString& sessionFile) {
    const ArchiveSettings settings = LoadArchiveSettings(session_.Settings());
    // An empty list is reported as information, not failure, and no job is queued, so pending_ is
    // left as it was.
    if (session_.Chromatograms().empty()) {
        Report(QStringLiteral("Нечего записывать в архив: список хроматограмм пуст."), false);
        return;
    }
    Store(settings, CalculationRecord(session_, deviceName, sessionFile, settings.keepFiles));
}

void ArchiveController::Store(const ArchiveSettings& settings, archive::ArchiveRecord record) {
    // Counted before queueing; the outcome lambda takes it back first, so while the reason prompt
    // is open the job no longer counts and a retry counts anew.
    ++pending_;
    const std::string url = ArchiveUrl(settings);
    const std::filesystem::path spool = ArchiveSpoolFolder();
    // The URL, spool folder and record are captured by value, so the worker uses its own copies
    // whatever the session does meanwhile.
    RunInBackground(
        pool_, this, [url, spool, record] { return archive::StoreRecord(url, spool, record); },
        [this, settings, record](archive::StoreOutcome outcome) mutable {
            --pending_;
            // Each retry can come back with NeedsReason again and ask again; only a missing reason
            // ends the loop.
            if (outcome.status == archive::WriteStatus::NeedsReason) {
                const std::optional<QString> reason =
                    hooks_.askReason ? hooks_.askReason(window_, ToQ(outcome.message)) : std::nullopt;
                if (!reason) {
                    Report(QStringLiteral("Исправление не записано в архив: причина не указана."), false);
                    return;
                }
                record.reason = reason->toStdString();
                Store(settings, std::move(record));
                return;
            }
            // Only a Failed status is marked as failed; every other status is reported as
            // information.
            Report(ToQ(archive::StoreOutcomeText(outcome)), outcome.status == archive::WriteStatus::Failed);
            // The spool flushed with this record is reported on a line of its own, and only when
            // something was sent or kept.
            const JobText flushed = FlushText(outcome.flushed);
            if (!flushed.text.isEmpty())
                Report(flushed.text, flushed.failed);
        });
}

void ArchiveController::SendSpool() {
    ++pending_;
    const std::string url = ArchiveUrl(LoadArchiveSettings(session_.Settings()));
    const std::filesystem::path spool = ArchiveSpoolFolder();
    RunInBackground(
        pool_, this,
        [url, spool]() -> JobText {
            // Nothing waits: the archive is not even opened (nor the default file created).
            if (SpoolIsEmpty(spool))
                return {};
            std::string error;
            const std::unique_ptr<archive::Archive> archive = archive::Archive::Open(url, error);
            // An archive that cannot be opened reports its error as a failure, and the spool is
            // left as it was.
            if (!archive)
                return {QStringLiteral("Записи из очереди не отправлены в архив: %1.").arg(ToQ(error)), true};
            return FlushText(archive::FlushSpool(spool, *archive));
        },
        [this](JobText done) {
            --pending_;
            if (!done.text.isEmpty())
                Report(done.text, done.failed);
        });
}

void ArchiveController::Report(const QString& text, bool failed) {
    // Failures go to the log as warnings and everything else as information; Refresh runs before
    // finished is emitted.
    session_.Log().PostText(failed ? kMsgWarning : kMsgInfo, text.toStdString());
    session_.Log().Refresh();
    emit finished(text, failed);
}

} // namespace talvex::gui
