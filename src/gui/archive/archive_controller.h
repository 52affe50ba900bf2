#pragma once

#include "core/archive/archive_record.h"
#include "gui/archive/archive_settings.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

class QWidget;

namespace talvex {
class Session;
}

namespace talvex::gui {

// What the controller asks of the operator; tests replace it.
struct ArchiveHooks {
    // Why the calculation amends an archived record (`message` names it); nothing = cancel.
    std::function<std::optional<QString>(QWidget* parent, const QString& message)> askReason;
};

// The archive work of the main window. A record is built on the GUI thread from the session as it stands
// (its files are read again for their digests); the database work runs on a thread of its own, one job at a
// time, so that a slow or unreachable server never stops the window. Every outcome is posted to the
// session's message log and given in `finished` for the status line.
class ArchiveController : public QObject {
    Q_OBJECT
public:
    // The session and the window must outlive the controller.
    ArchiveController(Session& session, QWidget* window, ArchiveHooks hooks);
    ~ArchiveController() override;

    // "Записать в архив": archives the calculation as it stands, whether or not reports archive it.
    void ArchiveNow(const QString& deviceName, const QString& sessionFile);
    // A report was written: archives the calculation when the settings ask for it.
    void ReportWritten(const QString& deviceName, const QString& sessionFile);
    // Sends the records waiting in the spool (at start-up).
    void SendSpool();

    // A job is queued or running.
    bool Busy() const { return pending_ > 0; }

signals:
    // The operator's line for a finished job; `failed` when the record could not be stored.
    void finished(const QString& text, bool failed);

private:
    void Archive(const QString& deviceName, const QString& sessionFile);
    void Store(const ArchiveSettings& settings, archive::ArchiveRecord record);
    void Report(const QString& text, bool failed);

    Session& session_;
    QWidget* window_;
    ArchiveHooks hooks_;
    int pending_ = 0;
    QThreadPool pool_; // last: waited for before the rest goes
};

// The record of the session's calculation as it stands: its files are read again for their digests, the
// results JSON is the one `talvex-cli run --json` writes, the session file's text is kept when one is named.
archive::ArchiveRecord CalculationRecord(const Session& session, const QString& deviceName,
                                         const QString& sessionFile, bool keepFiles);

// The desktop's reason prompt (ArchiveReasonDialog).
ArchiveHooks DesktopArchiveHooks();

} // namespace talvex::gui
