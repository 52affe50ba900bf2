#pragma once

#include "core/archive/archive.h"

#include <QDialog>

#include <vector>

class QTabWidget;

namespace talvex::gui {

// One archived record, read-only: who, when and from what it was computed; its amendment chain; its
// tables (the result and control rows and the results JSON as stored); its message log and its session
// when there is one.
class ArchiveRecordView : public QDialog {
    Q_OBJECT
public:
    // `chain` is the record's amendment chain, oldest first, the record itself among them.
    ArchiveRecordView(const archive::StoredRecord& stored, const std::vector<archive::RecordSummary>& chain,
                      QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return tabs_; }
    // The text of a tab ("Сообщения", "Сеанс", "Исправления", …); empty when there is no such tab.
    QString TabText(const QString& caption) const;

private:
    QTabWidget* tabs_ = nullptr;
};

// The amendment chain of `id` among `all` (every record of the archive): the records it supersedes back to
// the first, itself, and those that supersede it up to the current one; oldest first.
std::vector<archive::RecordSummary> AmendmentChain(const std::vector<archive::RecordSummary>& all,
                                                   const std::string& id);

} // namespace talvex::gui
