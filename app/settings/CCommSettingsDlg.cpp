/*
 * Builds a settings form in code, fills it from the settings store and writes it back on OK. The
 * constructor creates and names the widgets, then loads them, and the two radio buttons decide
 * which of the numbered widgets are enabled. Combo boxes work with positions and texts, so the
 * CommSettingsRules functions convert between those and the stored values in both directions. OK
 * starts from a copy of the stored user settings and overwrites what the form supplies, so a combo
 * box without a selection keeps its old value.
 */
#include "CCommSettingsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "AppTexts.h"
#include "DialogButtons.h"
#include "DialogHelp.h"
#include "CAppSettings.h"
#include "CBusSettings.h"
#include "CommSettingsRules.h"
#include "IUserPrompt.h"
#include "QtText.h"

namespace {

using namespace CommSettingsRules;

constexpr UINT kCommSettingsCaption = 11200, kAutoMode = 11201, kUserDefined = 11202, kAutoGroup = 11203, kPort = 11204,
               kUserGroup = 11205, kLargeDrive = 11206, kBaud = 11207, kData = 11208, kParity = 11209, kStop = 11210,
               kTimeOut = 11211, kModbus = 11212, kFrom = 11213, kTo = 11214, kSevenBit = 11215, kEightBit = 11216,
               kNone = 11217, kOdd = 11218, kEven = 11219, kNodeOutOfRange = 11220;
constexpr UINT kNodeOrder = 159;
constexpr int kNodeLowest = 0, kNodeHighest = 255;

// Ids of the dialog's template: enabled by the user-defined mode, and the three
// of the automatic mode that take the opposite state.
constexpr int kUserControls[] = {1041, 1042, 1159, 1161, 1162, 1046, 1163, 1164, 1165, 1139, 1033,
                                 1034, 1035, 1036, 1037, 1040, 1023, 1039, 1038, 1022, 1136};
constexpr int kAutoControls[] = {1101, 1050, 1051};

// Names the widget after its id and returns it with its own type, so creation, naming and
// assignment fit in one expression. Control() finds widgets by this name, so the pattern here and
// there must stay the same.
template <typename Widget>
Widget* Named(Widget* widget, int id) {
    widget->setObjectName(QStringLiteral("control%1").arg(id));
    return widget;
}

QLabel* Label(UINT text, int id, QWidget* parent) { return Named(new QLabel(AppTexts::LoadQ(text), parent), id); }

} // namespace

// Both references are kept for the dialog's lifetime, so the store and the prompt must outlive it.
// BuildControls has to run before OnInitDialog, which uses widget pointers that have no value
// until then.
CCommSettingsDlg::CCommSettingsDlg(CAppSettings& settings, IUserPrompt& prompt, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_prompt(prompt) {
    setObjectName("CommSettings");
    setWindowTitle(AppTexts::LoadQ(kCommSettingsCaption));
    BuildControls();
    OnInitDialog();
    DialogHelp::AttachHelpKey(*this, kTemplateId);
}

// Searches all descendants, so widgets inside the group boxes are found too. The result is null
// for an id that no widget carries, and callers must test for it.
QWidget* CCommSettingsDlg::Control(int id) const { return findChild<QWidget*>(QStringLiteral("control%1").arg(id)); }

// Every widget gets a Qt parent, which deletes it with the dialog; the member pointers only refer
// to them.
void CCommSettingsDlg::BuildControls() {
    m_autoRadio = Named(new QRadioButton(AppTexts::LoadQ(kAutoMode), this), 1137);
    m_userRadio = Named(new QRadioButton(AppTexts::LoadQ(kUserDefined), this), 1138);
    // The clicked signal comes from the user's action and not from setChecked, so OnInitDialog has
    // to call the mode handlers itself.
    connect(m_autoRadio, &QRadioButton::clicked, this, [this] { OnAutoMode(); });
    connect(m_userRadio, &QRadioButton::clicked, this, [this] { OnUserDefined(); });

    auto* autoGroup = Named(new QGroupBox(AppTexts::LoadQ(kAutoGroup), this), 1101);
    auto* autoLayout = new QHBoxLayout(autoGroup);
    m_autoPort = Named(new QComboBox(autoGroup), 1051);
    autoLayout->addWidget(Label(kPort, 1050, autoGroup));
    autoLayout->addWidget(m_autoPort, 1);

    auto* userGroup = Named(new QGroupBox(AppTexts::LoadQ(kUserGroup), this), 1041);
    auto* grid = new QGridLayout(userGroup);
    m_largeDrive = Named(new QCheckBox(AppTexts::LoadQ(kLargeDrive), userGroup), 1136);
    connect(m_largeDrive, &QCheckBox::clicked, this, [this] { OnLargeDriveIdentify(); });
    m_port = Named(new QComboBox(userGroup), 1033);
    m_baud = Named(new QComboBox(userGroup), 1034);
    for (const CString& rate : BaudRates()) m_baud->addItem(ToQString(rate));
    m_data = Named(new QComboBox(userGroup), 1035);
    // The order of the items matters: DataBitsIndex and DataBitsFromIndex exchange positions with
    // this list, as the parity and stop bits functions do with theirs. Reordering a list means
    // changing its conversion functions as well.
    m_data->addItems({AppTexts::LoadQ(kSevenBit), AppTexts::LoadQ(kEightBit)});
    m_parity = Named(new QComboBox(userGroup), 1036);
    m_parity->addItems({AppTexts::LoadQ(kNone), AppTexts::LoadQ(kOdd), AppTexts::LoadQ(kEven)});
    m_stop = Named(new QComboBox(userGroup), 1037);
    m_stop->addItems({QStringLiteral("1"), QStringLiteral("2")});
    m_timeOut = Named(new QLineEdit(userGroup), 1022);
    // The pattern admits digits only, and also an empty field, which toULong turns into 0 on OK.
    m_timeOut->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_timeOut));
    grid->addWidget(m_largeDrive, 0, 0, 1, 2);
    const std::pair<QWidget*, QWidget*> rows[] = {
        {Label(kPort, 1042, userGroup), m_port},      {Label(kBaud, 1159, userGroup), m_baud},
        {Label(kData, 1161, userGroup), m_data},      {Label(kParity, 1162, userGroup), m_parity},
        {Label(kStop, 1046, userGroup), m_stop},      {Label(kTimeOut, 1139, userGroup), m_timeOut}};
    // Row 0 holds the large drive box, so the six pairs take rows 1 to 6. The increment sits in
    // the second call to keep label and field on one row, and it leaves row at 7 for the Modbus
    // group.
    int row = 1;
    for (const auto& [label, field] : rows) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1);
    }
    auto* modbus = Named(new QGroupBox(AppTexts::LoadQ(kModbus), userGroup), 1163);
    auto* modbusRow = new QHBoxLayout(modbus);
    m_firstNode = Named(new QSpinBox(modbus), 1040);
    m_lastNode = Named(new QSpinBox(modbus), 1023);
    // The spin controls 1039 and 1038 are the arrows of these boxes.
    modbusRow->addWidget(Label(kFrom, 1164, modbus));
    modbusRow->addWidget(m_firstNode, 1);
    modbusRow->addWidget(Label(kTo, 1165, modbus));
    modbusRow->addWidget(m_lastNode, 1);
    grid->addWidget(modbus, row, 0, 1, 2);

    QDialogButtonBox* buttons = DialogButtons::MakeOkCancel(this);
    // The signal reaches the overridden accept(), and through it OnOK, so the checks there run
    // before the dialog can close.
    connect(buttons, &QDialogButtonBox::accepted, this, &CCommSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCommSettingsDlg::reject);

    auto* layout = new QVBoxLayout(this);
    auto* radios = new QHBoxLayout;
    radios->addWidget(m_autoRadio);
    radios->addWidget(m_userRadio);
    radios->addStretch();
    layout->addLayout(radios);
    layout->addWidget(autoGroup);
    layout->addWidget(userGroup);
    layout->addSpacing(6);
    layout->addWidget(buttons);
}

// Initialisation

void CCommSettingsDlg::FillPortList() {
    m_portNames.clear();
    for (const PortEntry& port : EnumerateComPorts()) m_portNames.push_back(PortText(port));
}

// Fills a combo box from m_portNames, so FillPortList must have run. Null settings select the
// first port, or nothing when the list is empty.
void CCommSettingsDlg::FillPortCombo(QComboBox* combo, const CBusSettings* settings) {
    std::vector<CString> names;
    for (const CString& name : m_portNames)
        if (!name.IsEmpty()) names.push_back(name);
    // The list is sorted by text, as the user sees it.
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.str() < b.str(); });
    combo->clear();
    for (const CString& name : names) combo->addItem(ToQString(name));
    // The lookup uses the sorted names, because its result serves as a position in the combo box,
    // which was filled in that same order. An index of -1 leaves nothing selected, and
    // GetComboPort then returns its fallback.
    const int selected = settings ? FindPortEntry(names, settings->GetCommPort()) : (names.empty() ? -1 : 0);
    combo->setCurrentIndex(selected);
}

void CCommSettingsDlg::OnInitDialog() {
    FillPortList();
    const int minimum = static_cast<short>(m_settings.GetModbusAddressMinimum());
    const int maximum = static_cast<short>(m_settings.GetModbusAddressMaximum());
    // The range must be set before the values, since a spin box clamps what it is given: with a
    // range of 1 to 247, a stored node of 250 appears as 247.
    for (QSpinBox* spin : {m_firstNode, m_lastNode}) spin->setRange(minimum, maximum);
    if (m_settings.GetAutoMode() != 0) {
        m_autoRadio->setChecked(true);
        OnAutoMode();
    } else {
        m_userRadio->setChecked(true);
        OnUserDefined();
    }
    // The primary section's port stands for both automatic sections, as OK writes the chosen port
    // to both.
    const CBusSettings primary = m_settings.GetPrimaryBusSettings();
    FillPortCombo(m_autoPort, &primary);
    const CBusSettings user = m_settings.GetUserBusSettings();
    m_firstNode->setValue(user.GetFirstNode());
    m_lastNode->setValue(user.GetLastNode());
    m_parity->setCurrentIndex(ParityIndex(user.GetParity()));
    m_stop->setCurrentIndex(StopBitsIndex(user.GetStopBits()));
    m_data->setCurrentIndex(DataBitsIndex(user.GetByteSize()));
    FillPortCombo(m_port, &user);
    std::vector<CString> rates;
    // The rates are read back from the combo box so that the index BaudIndex returns fits the
    // order of its items.
    for (int i = 0; i < m_baud->count(); ++i) rates.push_back(FromQString(m_baud->itemText(i)));
    m_baud->setCurrentIndex(BaudIndex(rates, user.GetBaudRate()));
    m_timeOut->setText(QString::number(user.GetTimeOut()));
    // Setting the box in code emits no clicked signal, so OnLargeDriveIdentify does not run and
    // the parity loaded above stays as stored.
    m_largeDrive->setChecked(user.IsForceLargeDriveIdentifyEnabled() != 0);
}

// Mode switching

void CCommSettingsDlg::OnAutoMode() {
    // The mode is only remembered here; the store receives it in OnOK, so Cancel leaves the stored
    // mode alone.
    m_autoMode = 1;
    EnableControls(false);
}

void CCommSettingsDlg::OnUserDefined() {
    m_autoMode = 0;
    EnableControls(true);
}

// Enables one set of controls and disables the other. Ids 1038 and 1039 are in the user list but
// have no widget of their own, so the null test is needed.
void CCommSettingsDlg::EnableControls(bool enable) {
    for (int id : kUserControls)
        if (QWidget* control = Control(id)) control->setEnabled(enable);
    for (int id : kAutoControls)
        if (QWidget* control = Control(id)) control->setEnabled(!enable);
}

void CCommSettingsDlg::OnLargeDriveIdentify() {
    // Position 1 is odd parity in the list built above. Ticking the box preselects it, but the
    // user can still choose another, and clearing the box does not bring the earlier parity back.
    if (m_largeDrive->isChecked()) m_parity->setCurrentIndex(1);
}

// OK

int CCommSettingsDlg::GetComboPort(const QComboBox* combo, int fallback) {
    // Without a selection there is no text to take a port number from, so the caller's stored port
    // is kept.
    if (combo->currentIndex() < 0) return fallback;
    return PortFromText(FromQString(combo->currentText()));
}

bool CCommSettingsDlg::OnOK() {
    // Equal nodes are accepted as a range of one: 5 to 5 passes, 6 to 5 is refused. This test
    // comes before any setter, so a refusal here changes nothing in the store.
    if (m_firstNode->value() > m_lastNode->value()) {
        m_prompt.Tell(AppTexts::Load(kNodeOrder), pvn::MB_ICONWARNING);
        return false;
    }
    // Working on a copy of the stored settings keeps the fields that this dialog does not show or
    // that have no selection.
    CBusSettings user = m_settings.GetUserBusSettings();
    if (m_baud->currentIndex() >= 0) user.SetBaudRate(static_cast<DWORD>(m_baud->currentText().toULong()));
    if (m_data->currentIndex() >= 0) user.SetByteSize(DataBitsFromIndex(m_data->currentIndex()));
    user.SetCommPort(static_cast<BYTE>(GetComboPort(m_port, user.GetCommPort())));
    user.SetFirstNode(static_cast<WORD>(m_firstNode->value()));
    user.SetLastNode(static_cast<WORD>(m_lastNode->value()));
    user.SetTimeOut(static_cast<DWORD>(m_timeOut->text().toULong()));
    user.EnableForceLargeDriveIdentify(m_largeDrive->isChecked() ? 1 : 0);
    if (m_parity->currentIndex() >= 0) user.SetParity(ParityFromIndex(m_parity->currentIndex()));
    if (m_stop->currentIndex() >= 0) user.SetStopBits(StopBitsFromIndex(m_stop->currentIndex()));
    m_settings.SetAutoMode(m_autoMode);
    m_settings.WriteUserBusSettings(&user);
    // Read only to supply the port to keep when the automatic combo box has no selection.
    const CBusSettings primary = m_settings.GetPrimaryBusSettings();
    m_settings.SetAutoCommPort(GetComboPort(m_autoPort, primary.GetCommPort()));
    for (QSpinBox* spin : {m_firstNode, m_lastNode}) {
        if (spin->value() >= kNodeLowest && spin->value() <= kNodeHighest) continue;
        CString text = AppTexts::LoadReplaced(kNodeOutOfRange, L"REPLACE1", CString::FormatC(L"%d", kNodeLowest));
        text.Replace(L"REPLACE2", CString::FormatC(L"%d", kNodeHighest));
        m_prompt.Tell(text, pvn::MB_ICONWARNING);
        spin->setFocus();
        return false;
    }
    // The base class must be named: a plain accept() would call the override, which calls OnOK
    // again without end.
    QDialog::accept();
    return true;
}
