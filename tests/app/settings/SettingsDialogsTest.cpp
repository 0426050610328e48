// The Comm Settings and the Confirmation and Options dialogs over a scratch
// settings store: what they show, what OK stores and what Cancel leaves.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <filesystem>

#include "CCommSettingsDlg.h"
#include "CConfirmationOptionsDlg.h"
#include "CTempPortsFolder.h"
#include "SettingsFixture.h"

namespace {

using SettingsDialogs = SettingsFixture;

// Opens each dialog over a settings store filled from text, works its controls through Get by
// their numeric ids, and then asks the store what OK or Cancel left there. Get returns null when
// no child of that widget type has the name, and the tests use its result directly, so id and type
// must both match. A Ports object is made before the Comm Settings dialog, so that its COM names
// exist when the dialog is built.
template <typename Widget>
Widget* Get(const QWidget& dialog, int id) {
    return dialog.findChild<Widget*>(QStringLiteral("control%1").arg(id));
}

// COM ports present in a private ports folder (links to existing files).
class Ports {
public:
    // Each number becomes a link to /dev/null, so {93, 95} gives COM93 and COM95. A repeated
    // number throws, since create_symlink fails on an existing name.
    explicit Ports(std::initializer_list<int> numbers) {
        for (int n : numbers)
            std::filesystem::create_symlink("/dev/null", m_folder.Path() + "/COM" + std::to_string(n));
    }

private:
    CTempPortsFolder m_folder;
};

// Port 9 and stop bits 1 are values the dialog shows differently, so OK stores others in their
// place: 93 and 0. The equal nodes 5 and 5 test the edge of the range check.
const char* const kUserSection =
    "[UserBusSettings]\nBaudRate=19200\nByteSize=7\nCommPort=9\nFlowControl=0\nParity=2\nStopBits=1\nTimeOut=300\n"
    "FirstNode=5\nLastNode=5\nRetries=4\nMVR936Series=0\n";

} // namespace

TEST_F(SettingsDialogs, CommSettingsShowsTheUserSettingsAndTheAutomaticPort) {
    // Numbers whose standard devices a machine hardly has; others may be listed too.
    const Ports ports{93, 95};
    // The secondary port starts at 1 and the primary section has no port key, so finding 95 in
    // both later proves that OK wrote them.
    CAppSettings& store = Store((std::string("[BusSettings]\nAutoMode=1\n") + kUserSection +
                                 "[SecondaryBusSettings]\nBaudRate=9600\nByteSize=8\nCommPort=1\nFlowControl=0\n"
                                 "Parity=1\nStopBits=2\nTimeOut=750\nFirstNode=1\nLastNode=10\nRetries=4\n"
                                 "MVR936Series=0\n")
                                    .c_str());
    CCommSettingsDlg dialog(store, m_prompt);
    EXPECT_TRUE(Get<QRadioButton>(dialog, 1137)->isChecked());
    for (int id : {1051, 1050, 1101}) EXPECT_TRUE(Get<QWidget>(dialog, id)->isEnabled()) << id;
    for (int id : {1033, 1034, 1022, 1040, 1136}) EXPECT_FALSE(Get<QWidget>(dialog, id)->isEnabled()) << id;
    auto* port = Get<QComboBox>(dialog, 1033);
    EXPECT_TRUE(port->currentText().startsWith("COM93  (")) << "port 9 finds COM93, the first entry that begins with COM9";
    EXPECT_TRUE(port->currentText().endsWith("/COM93)")) << "the device beside the name";
    // Checked relative to COM93, because the machine's own ports may come before it in the list.
    EXPECT_EQ(port->itemText(port->currentIndex() + 1).left(5), "COM95") << "sorted as text";
    EXPECT_EQ(Get<QComboBox>(dialog, 1034)->currentText(), "19200");
    EXPECT_EQ(Get<QComboBox>(dialog, 1035)->currentIndex(), 0);
    EXPECT_EQ(Get<QComboBox>(dialog, 1036)->currentIndex(), 2);
    EXPECT_EQ(Get<QComboBox>(dialog, 1037)->currentText(), "1") << "one and a half shows as 1";
    EXPECT_EQ(Get<QLineEdit>(dialog, 1022)->text(), "300");
    EXPECT_EQ(Get<QSpinBox>(dialog, 1040)->value(), 5);
    guitest::SaveSnapshot(&dialog, "comm_settings");

    // OK stores every user value, also from the disabled controls, and both
    // automatic sections get the automatic port.
    auto* automatic = Get<QComboBox>(dialog, 1051);
    // The entries carry the device after the name, so an exact search would give -1 and clear the
    // selection.
    automatic->setCurrentIndex(automatic->findText("COM95", Qt::MatchStartsWith));
    EXPECT_TRUE(dialog.OnOK());
    const CBusSettings user = store.GetUserBusSettings();
    EXPECT_EQ(user.GetCommPort(), 93);
    EXPECT_EQ(user.GetStopBits(), 0);
    EXPECT_EQ(user.GetParity(), 2);
    EXPECT_EQ(user.GetFirstNode(), 5);
    EXPECT_EQ(user.GetLastNode(), 5) << "equal addresses are accepted";
    EXPECT_EQ(store.GetAutoMode(), 1);
    EXPECT_EQ(store.GetPrimaryBusSettings().GetCommPort(), 95);
    EXPECT_EQ(store.GetSecondaryBusSettings().GetCommPort(), 95);
}

TEST_F(SettingsDialogs, CommSettingsUserModeChecksTheNodeRangeAndTheLargeDriveBox) {
    const Ports ports{93};
    std::string user = kUserSection;
    // The 10 characters replaced are CommPort=9 alone; the line's end stays.
    user.replace(user.find("CommPort=9"), 10, "CommPort=7");
    CAppSettings& store = Store(("[BusSettings]\nAutoMode=0\n" + user).c_str());
    CCommSettingsDlg dialog(store, m_prompt);
    EXPECT_TRUE(Get<QRadioButton>(dialog, 1138)->isChecked());
    EXPECT_FALSE(Get<QWidget>(dialog, 1051)->isEnabled());
    EXPECT_EQ(Get<QComboBox>(dialog, 1033)->currentIndex(), 0) << "port 7 absent: the first entry";

    auto* parity = Get<QComboBox>(dialog, 1036);
    // The file gives parity 2; starting from 0 shows that the tick itself sets 1.
    parity->setCurrentIndex(0);
    // A click acts as the user does and emits clicked, which setChecked would not.
    Get<QCheckBox>(dialog, 1136)->click();
    EXPECT_EQ(parity->currentIndex(), 1) << "ticking the large-drive box chooses odd parity";
    Get<QCheckBox>(dialog, 1136)->click();
    EXPECT_EQ(parity->currentIndex(), 1) << "clearing it changes nothing back";

    // The range 9 to 4 is refused. The time-out is emptied before this refused OK, and since the
    // dialog keeps its input, the second OK stores it as 0 along with the range 9 to 20.
    Get<QSpinBox>(dialog, 1040)->setValue(9);
    Get<QSpinBox>(dialog, 1023)->setValue(4);
    Get<QLineEdit>(dialog, 1022)->setText("");
    EXPECT_FALSE(dialog.OnOK());
    ASSERT_EQ(m_prompt.Messages().size(), 1u);
    EXPECT_EQ(m_prompt.Messages()[0], CString(L"The lower modbus address must \nbe smaller than the higher address."));
    EXPECT_EQ(store.GetUserBusSettings().GetFirstNode(), 5) << "nothing stored";

    Get<QSpinBox>(dialog, 1023)->setValue(20);
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_EQ(store.GetAutoMode(), 0);
    EXPECT_EQ(store.GetUserBusSettings().GetTimeOut(), 0u) << "an empty time-out stores 0";
    EXPECT_EQ(store.GetUserBusSettings().GetLastNode(), 20);
}

TEST_F(SettingsDialogs, ConfirmationOptionsShowsAndStoresTheNineSettings) {
    CAppSettings& fresh = Store();
    {
        // The first dialog lives in its own block, so it is gone before a second one opens on the
        // same store.
        CConfirmationOptionsDlg dialog(fresh);
        EXPECT_TRUE(Get<QRadioButton>(dialog, 1096)->isChecked()) << "a new file starts online";
        EXPECT_FALSE(Get<QRadioButton>(dialog, 1100)->isChecked());
        for (int id : {1092, 1093, 1094, 1095, 1097, 1098, 1099})
            EXPECT_FALSE(Get<QCheckBox>(dialog, id)->isChecked()) << id;
        EXPECT_TRUE(Get<QCheckBox>(dialog, 1106)->isChecked()) << "only the file load online is asked";
        guitest::SaveSnapshot(&dialog, "confirmation_options");
        // Cancel after changes writes nothing.
        Get<QCheckBox>(dialog, 1092)->setChecked(true);
        Get<QRadioButton>(dialog, 1100)->click();
        dialog.reject();
    }
    EXPECT_EQ(fresh.GetConfirmStart(), 0);
    EXPECT_EQ(fresh.GetStartInOnlineMode(), 1);

    CConfirmationOptionsDlg dialog(fresh);
    Get<QRadioButton>(dialog, 1100)->click();
    EXPECT_FALSE(Get<QRadioButton>(dialog, 1096)->isChecked());
    Get<QCheckBox>(dialog, 1098)->setChecked(true);
    Get<QCheckBox>(dialog, 1106)->setChecked(false);
    dialog.OnOK();
    EXPECT_EQ(fresh.GetStartInOnlineMode(), 0);
    EXPECT_EQ(fresh.GetConfirmSwitchOnline(), 1);
    EXPECT_EQ(fresh.GetConfirmFileLoadOnline(), 0);
    // A box left alone is stored as it was shown.
    EXPECT_EQ(fresh.GetConfirmStop(), 0);
}
