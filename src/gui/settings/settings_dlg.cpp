/*
 * Shows the stored settings in a modal dialog and writes them back to the profile on OK. The
 * constructor loads values_ from the profile and fills the widgets from it. Most widgets are read
 * back into values_ only on accept. The air-correction switch updates values_ at once, and the
 * three share fields update through a delayed takeover: each keystroke marks its field pending and
 * restarts a single-shot timer, and the timeout, a keystroke in another share, or OK converts the
 * text and rewrites the field. A flag set before that rewrite makes the echoed text change be
 * ignored.
 */
#include "gui/settings/settings_dlg.h"

#include "core/common/number_text.h"
#include "gui/archive/archive_settings_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace talvex::gui {
namespace {

// The quiet interval after the last keystroke in a share field before its text is taken over.
constexpr int kShareDelayMs = 1000;

// The arrows step within 1…10; a number typed by hand is limited only when the dialog stores it.
class DecimalsSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    void stepBy(int steps) override { setValue(LimitDecimals(value() + steps)); }

protected:
    // Both arrows stay enabled even at the ends of the range, since stepBy clamps through
    // LimitDecimals.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// Maps a share index to its field in the settings; any index other than kN2 or kO2 lands on the
// CO2 share, so callers pass a value below kShareCount.
double& ShareValue(::talvex::CSettings& s, int share) {
    switch (share) {
    case CSettingsDlg::kN2:
        return s.Sect7_ConcN2;
    case CSettingsDlg::kO2:
        return s.Sect7_ConcO2;
    default:
        return s.Sect7_ConcCO2;
    }
}

} // namespace

CSettingsDlg::CSettingsDlg(SettingsStore& profile, QWidget* parent) : QDialog(parent), profile_(profile) {
    setWindowTitle(QStringLiteral("Настройки"));
    values_.Load(profile_);

    decimals_ = new DecimalsSpinBox(this);
    decimals_->setRange(-999, 999); // hand-typed values outside 1…10 are limited on OK
    decimals_->setValue(values_.QtyNumAfterDot);
    auto* decimalsRow = new QHBoxLayout;
    decimalsRow->addWidget(new QLabel(QStringLiteral("Отображаемое число знаков после зяпятой:"), this));
    decimalsRow->addWidget(decimals_);
    decimalsRow->addStretch();

    auto* modeBox = new QGroupBox(QStringLiteral("Режим расчета:"), this);
    auto* modeLayout = new QHBoxLayout(modeBox);
    auto* modeGroup = new QButtonGroup(this);
    const char* modeCaptions[] = {"Только газ", "Только жидкость", "Полный расчет"};
    // The group ids are the mode numbers 0…2, so ModeCalc selects its button directly.
    for (int m = 0; m < 3; ++m) {
        auto* button = new QRadioButton(QString::fromUtf8(modeCaptions[m]), modeBox);
        modeGroup->addButton(button, m);
        modeLayout->addWidget(button);
        modes_[static_cast<std::size_t>(m)] = button;
    }
    // A stored mode outside 0…2 has no button, which leaves all three unchecked; accept then keeps
    // the stored mode as it was.
    if (QAbstractButton* checked = modeGroup->button(values_.ModeCalc))
        checked->setChecked(true);

    auto* section7 = new QGroupBox(QStringLiteral("Раздел 7 (Газ сепарации, газ дегазации)"), this);
    auto* section7Layout = new QFormLayout(section7);
    airCorrection_ = new QCheckBox(QStringLiteral("Коррекция состова с учетом воздуха"), section7);
    airCorrection_->setChecked(values_.Sect7_CorrectO2 > 0);
    section7Layout->addRow(airCorrection_);
    const char* shareLabels[] = {"Массовая доля N2 в воздухе (%):", "Массовая доля O2 в воздухе (%):",
                                 "Массовая доля CO2 в воздухе (%):"};
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kShareDelayMs);
    connect(timer_, &QTimer::timeout, this, &CSettingsDlg::ConvertPendingShare);
    // Each field's text is set before textChanged is connected, so filling the fields does not
    // start the timer.
    for (int s = 0; s < kShareCount; ++s) {
        auto* edit = new QLineEdit(
            QString::fromStdString(FormatFixed(ShareValue(values_, s), values_.QtyNumAfterDot)), section7);
        section7Layout->addRow(QString::fromUtf8(shareLabels[s]), edit);
        shares_[static_cast<std::size_t>(s)] = edit;
        connect(edit, &QLineEdit::textChanged, this, [this, s] { OnShareChanged(s); });
    }
    // Sets the fields' enabled state from the stored switch before toggled is connected.
    EnableShares();
    connect(airCorrection_, &QCheckBox::toggled, this, &CSettingsDlg::EnableShares);

    auto* buttons = new QDialogButtonBox(this);
    // Enter anywhere in the dialog is OK.
    buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSettingsDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(decimalsRow);
    layout->addWidget(modeBox);
    layout->addWidget(section7);
    archive_ = new ArchiveSettingsBox(LoadArchiveSettings(profile_), this);
    layout->addWidget(archive_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool CSettingsDlg::TimerActive() const {
    return timer_->isActive();
}

void CSettingsDlg::EnableShares() {
    // The switch is copied into values_ at once, so Values() shows it before OK.
    values_.Sect7_CorrectO2 = airCorrection_->isChecked() ? 1 : 0;
    for (QLineEdit* edit : shares_)
        edit->setEnabled(values_.Sect7_CorrectO2 > 0);
}

void CSettingsDlg::OnShareChanged(int share) {
    // This change is the echo of ConvertPendingShare's own setText; the field is already taken
    // over, so nothing stays pending and the timer is not restarted.
    if (selfUpdate_) {
        selfUpdate_ = false;
        pending_ = -1;
        return;
    }
    // One field at a time: typing into another field takes the waiting one over at once, as its timer
    // would.
    if (pending_ >= 0 && pending_ != share)
        ConvertPendingShare();
    pending_ = share;
    // Restarting a running single-shot timer pushes the takeover a full second past this
    // keystroke.
    timer_->start();
}

void CSettingsDlg::ConvertPendingShare() {
    timer_->stop();
    if (pending_ < 0)
        return;
    QLineEdit* edit = shares_[static_cast<std::size_t>(pending_)];
    // A disabled field is not taken over, and values_ keeps the share it held; the timer is
    // already stopped.
    if (!edit->isEnabled())
        return;
    const TypedNumber number = ReadTypedNumber(edit->text().toStdString());
    ShareValue(values_, pending_) = number.value;
    const QString shown = QString::fromStdString(number.shown);
    if (shown == edit->text()) {
        pending_ = -1; // nothing to rewrite, so no change comes back to clear it
        return;
    }
    selfUpdate_ = true;
    edit->setText(shown);
    // Moving the cursor to the end lets typing continue after the rewritten text.
    edit->setCursorPosition(static_cast<int>(shown.size()));
}

void CSettingsDlg::accept() {
    ConvertPendingShare(); // a share typed less than a second ago counts too
    // Commits text still being typed in the spin box, which value() would not yet reflect.
    decimals_->interpretText();
    values_.QtyNumAfterDot = decimals_->value();
    for (int m = 0; m < 3; ++m)
        if (modes_[static_cast<std::size_t>(m)]->isChecked())
            values_.ModeCalc = m;
    values_.Sect7_CorrectO2 = airCorrection_->isChecked() ? 1 : 0;
    // The settings go to the profile first, then the archive box's values, both before the dialog
    // closes.
    values_.Save(profile_);
    SaveArchiveSettings(profile_, archive_->Values());
    QDialog::accept();
}

bool RunSettingsDialog(SettingsStore& profile, QWidget* parent) {
    CSettingsDlg dialog(profile, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace talvex::gui
