/*
 * Shows a set of on/off settings as check boxes and one pair of radio buttons, driven by a single
 * table. Each row ties a control id to a getter and a setter of the settings store. Construction
 * creates the controls, then a walk over the table loads their states; OK walks the same table to
 * store them. Controls are found by object name, so the ids in the table and the names given at
 * creation must agree. Cancel calls no setter.
 */
#include "CConfirmationOptionsDlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "AppTexts.h"
#include "DialogButtons.h"
#include "DialogHelp.h"
#include "CAppSettings.h"

namespace {

constexpr UINT kConfirmationCaption = 11300, kStartupMode = 11301, kOnline = 11302, kOffline = 11303,
               kConfirmation = 11304;
constexpr int kOnlineRadio = 1096, kOfflineRadio = 1100;

// The nine controls that initialisation and OK walk, in this order, with their
// settings; the "Online" radio button stands for the start-up mode.
struct Binding {
    // Becomes the widget's object name through ControlName, so it must be unique within the
    // dialog.
    int id;
    UINT text;   // 0: the radio button, made with the start-up group
    // Pointers to member functions, called on m_settings, let one loop serve all the settings.
    int (CAppSettings::*get)();
    void (CAppSettings::*set)(int);
};
// A new yes/no setting needs only a row here with a text id other than 0: the check box, its
// loading and its storing follow from the table.
constexpr Binding kBindings[] = {
    {1092, 11305, &CAppSettings::GetConfirmStart, &CAppSettings::SetConfirmStart},
    {1093, 11306, &CAppSettings::GetConfirmStop, &CAppSettings::SetConfirmStop},
    {1094, 11307, &CAppSettings::GetConfirmReset, &CAppSettings::SetConfirmReset},
    {1095, 11308, &CAppSettings::GetConfirmReferenceChange, &CAppSettings::SetConfirmReferenceChange},
    {1097, 11309, &CAppSettings::GetConfirmDownload, &CAppSettings::SetConfirmDownload},
    {1098, 11310, &CAppSettings::GetConfirmSwitchOnline, &CAppSettings::SetConfirmSwitchOnline},
    {1099, 11311, &CAppSettings::GetConfirmChangeValueInOnlineMode,
     &CAppSettings::SetConfirmChangeValueInOnlineMode},
    {kOnlineRadio, 0, &CAppSettings::GetStartInOnlineMode, &CAppSettings::SetStartInOnlineMode},
    {1106, 11312, &CAppSettings::GetConfirmFileLoadOnline, &CAppSettings::SetConfirmFileLoadOnline},
};

QString ControlName(int id) { return QStringLiteral("control%1").arg(id); }

} // namespace

// The store is held by reference and must outlive the dialog. The controls must exist before
// OnInitDialog, which uses m_online and m_offline directly.
CConfirmationOptionsDlg::CConfirmationOptionsDlg(CAppSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName("ConfirmationOptions");
    setWindowTitle(AppTexts::LoadQ(kConfirmationCaption));
    BuildControls();
    OnInitDialog();
    DialogHelp::AttachHelpKey(*this, kTemplateId);
}

QWidget* CConfirmationOptionsDlg::Control(int id) const { return findChild<QWidget*>(ControlName(id)); }

void CConfirmationOptionsDlg::BuildControls() {
    auto* startup = new QGroupBox(AppTexts::LoadQ(kStartupMode), this);
    auto* startupLayout = new QVBoxLayout(startup);
    m_online = new QRadioButton(AppTexts::LoadQ(kOnline), startup);
    m_online->setObjectName(ControlName(kOnlineRadio));
    m_offline = new QRadioButton(AppTexts::LoadQ(kOffline), startup);
    m_offline->setObjectName(ControlName(kOfflineRadio));
    startupLayout->addWidget(m_online);
    startupLayout->addWidget(m_offline);

    auto* confirmation = new QGroupBox(AppTexts::LoadQ(kConfirmation), this);
    auto* confirmationLayout = new QVBoxLayout(confirmation);
    for (const Binding& binding : kBindings) {
        // The row with text 0 gets no check box, so the nine rows make eight boxes.
        if (!binding.text) continue;
        auto* box = new QCheckBox(AppTexts::LoadQ(binding.text), confirmation);
        box->setObjectName(ControlName(binding.id));
        confirmationLayout->addWidget(box);
    }

    QDialogButtonBox* buttons = DialogButtons::MakeOkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CConfirmationOptionsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CConfirmationOptionsDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(startup);
    layout->addWidget(confirmation);
    layout->addSpacing(6);
    layout->addWidget(buttons);
}

// The radio pair is set first, and the loop then sets "Online" again from the same setting. With a
// setting of 0, "Offline" is checked and "Online" stays clear through both steps.
void CConfirmationOptionsDlg::OnInitDialog() {
    const bool online = m_settings.GetStartInOnlineMode() != 0;
    m_online->setChecked(online);
    m_offline->setChecked(!online);
    for (const Binding& binding : kBindings)
        if (auto* button = qobject_cast<QAbstractButton*>(Control(binding.id)))
            button->setChecked((m_settings.*binding.get)() != 0);
    // The radio buttons are one group: setting "Online" clears "Offline".
    if (!m_online->isChecked()) m_offline->setChecked(true);
}

// Stores 1 or 0 for each row, so a setting of 2, shown as checked, is written back as 1. "Offline"
// has no row because it is stored as the 0 of "Online". A control that is not found is skipped and
// its setting left alone.
void CConfirmationOptionsDlg::OnOK() {
    for (const Binding& binding : kBindings)
        if (auto* button = qobject_cast<QAbstractButton*>(Control(binding.id)))
            (m_settings.*binding.set)(button->isChecked() ? 1 : 0);
    // Calls the base class by name, since the override of accept() leads back to this method.
    QDialog::accept();
}
