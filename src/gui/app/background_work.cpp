#include "gui/app/background_work.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <climits>
#include <memory>

namespace talvex::gui {
namespace {

constexpr int kShowAfterMs = 500;
constexpr int kRefreshMs = 100;

} // namespace

bool RunBesideProgress(QWidget* parent, const QString& label,
                       const std::function<void(WorkProgress&)>& work) {
    WorkProgress progress;
    std::unique_ptr<QThread> worker(QThread::create([&] { work(progress); }));

    QProgressDialog dialog(label, QStringLiteral("Отмена"), 0, 0, parent);
    dialog.setObjectName(QLatin1String(kWorkProgressName));
    dialog.setWindowTitle(QStringLiteral("Talvex"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(INT_MAX); // shown by the timer below, not by Qt's own estimate
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        progress.Cancel();
        dialog.setLabelText(QStringLiteral("Остановка…"));
    });
    QTimer refresh;
    refresh.setInterval(kRefreshMs);
    QObject::connect(&refresh, &QTimer::timeout, &dialog, [&] {
        const auto total = static_cast<int>(std::min<std::size_t>(progress.Total(), INT_MAX));
        if (total > 0 && dialog.maximum() != total)
            dialog.setMaximum(total);
        if (total > 0 && !progress.Cancelled())
            dialog.setLabelText(QStringLiteral("%1\n%2 из %3").arg(label).arg(progress.Done()).arg(total));
        dialog.setValue(static_cast<int>(std::min<std::size_t>(progress.Done(), INT_MAX)));
    });

    QEventLoop loop;
    bool finished = false;
    QObject::connect(worker.get(), &QThread::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // The work starts once the loop runs, after the events already posted: whatever was due is served
    // first, as it would be were the window idle.
    QMetaObject::invokeMethod(
        &loop, [&] { worker->start(); }, Qt::QueuedConnection);
    QTimer::singleShot(kShowAfterMs, &loop, &QEventLoop::quit);
    // The first half second keeps the operator's input for later: work this short shows nothing at all.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        // From here the dialog is up, and being modal it alone takes the operator's input.
        dialog.show();
        refresh.start();
        while (!finished)
            loop.exec();
    }
    worker->wait();
    return !progress.Cancelled();
}

} // namespace talvex::gui
