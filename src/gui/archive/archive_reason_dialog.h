#pragma once

#include <QDialog>

#include <optional>

class QDialogButtonBox;
class QPlainTextEdit;

namespace talvex::gui {

// Asks why a calculation amends an archived record. OK stays disabled until a reason is typed.
class ArchiveReasonDialog : public QDialog {
    Q_OBJECT
public:
    ArchiveReasonDialog(const QString& message, QWidget* parent = nullptr);

    QString Reason() const;
    QPlainTextEdit* ReasonEdit() const { return edit_; }
    QDialogButtonBox* Buttons() const { return buttons_; }

private:
    QPlainTextEdit* edit_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

// Runs the dialog modally: the reason typed, or nothing when the operator cancelled.
std::optional<QString> AskArchiveReason(QWidget* parent, const QString& message);

} // namespace talvex::gui
