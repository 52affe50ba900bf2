/*
 * Builds a dialog with the caller's message, a plain-text reason field and OK/Cancel buttons, and
 * keeps OK enabled only while the trimmed reason is non-empty. AskArchiveReason runs it modally
 * with exec and returns the trimmed reason. It returns nothing when the dialog is cancelled or the
 * reason is blank.
 */
#include "gui/archive/archive_reason_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvex::gui {

ArchiveReasonDialog::ArchiveReasonDialog(const QString& message, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Исправление записи архива"));
    auto* text = new QLabel(message, this);
    text->setWordWrap(true);
    edit_ = new QPlainTextEdit(this);
    // Tab moves focus to the buttons instead of inserting a tab character into the reason.
    edit_->setTabChangesFocus(true);
    buttons_ = new QDialogButtonBox(this);
    QPushButton* ok = buttons_->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    buttons_->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    ok->setEnabled(false);
    connect(edit_, &QPlainTextEdit::textChanged, this, [this, ok] { ok->setEnabled(!Reason().isEmpty()); });
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(new QLabel(QStringLiteral("Причина исправления:"), this));
    layout->addWidget(edit_);
    layout->addWidget(buttons_);
    setMinimumWidth(fontMetrics().averageCharWidth() * 70);
}

QString ArchiveReasonDialog::Reason() const {
    // Surrounding spaces and newlines are dropped, so whitespace alone counts as no reason.
    return edit_->toPlainText().trimmed();
}

std::optional<QString> AskArchiveReason(QWidget* parent, const QString& message) {
    ArchiveReasonDialog dialog(message, parent);
    // The reason is checked again after exec, so an accepted dialog with a blank reason still
    // yields nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.Reason().isEmpty())
        return std::nullopt;
    return dialog.Reason();
}

} // namespace talvex::gui
