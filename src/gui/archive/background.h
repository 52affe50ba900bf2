#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <utility>

namespace talvex::gui {

// Runs `work` on a thread of `pool` and hands its result to `done` on `context`'s thread (the GUI thread)
// through its event loop. The pool must be waited for before `context` is destroyed, so that no result
// arrives at an object that is gone.
template <class Work, class Done>
void RunInBackground(QThreadPool& pool, QObject* context, Work work, Done done) {
    pool.start([context, work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            context,
            [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); },
            Qt::QueuedConnection);
    });
}

} // namespace talvex::gui
