#pragma once

#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>

class QWidget;

namespace talvex::gui {

// What a piece of background work and the window showing it share: how far the work is, and whether the
// operator asked it to stop.
class WorkProgress {
public:
    void Report(std::size_t done, std::size_t total) {
        total_ = total;
        done_ = done;
    }
    bool Cancelled() const { return cancelled_; }
    void Cancel() { cancelled_ = true; }
    std::size_t Done() const { return done_; }
    std::size_t Total() const { return total_; }

private:
    std::atomic<std::size_t> done_{0};
    std::atomic<std::size_t> total_{0};
    std::atomic<bool> cancelled_{false};
};

// Runs `work` on a thread of its own and returns when it has ended; meanwhile this thread goes on drawing
// the windows and serving their timers. Work that takes longer than half a second gets a progress dialog
// over `parent` with `label`, the count of "done of total" and "Отмена", which asks the work to stop (it
// reads Cancelled() between its steps). Input to the windows below the dialog waits until the work has
// ended, so nothing else is started meanwhile. True when the work ran to its end, false when cancelled.
bool RunBesideProgress(QWidget* parent, const QString& label, const std::function<void(WorkProgress&)>& work);

// The name of the progress dialog, for the tests that look for it.
inline constexpr const char* kWorkProgressName = "talvex_work_progress";

} // namespace talvex::gui
