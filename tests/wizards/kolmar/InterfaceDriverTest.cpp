// The entry points a host with an interface driver of its own calls:
// loading and freeing the driver through the plug-in, the driver's functions
// with the host's context, and the test dialog that reads and writes through it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include "CKolmarApp.h"
#include "IWizardPrompt.h"
#include "CTestDlg.h"
#include "CWizardHost.h"
#include "KolmarTestSupport.h"
#include "SharedLibrary.h"

using namespace pvn::kolmar;

namespace {
constexpr const char* kDriver = "kolmar_test_driver.so";
constexpr const char* kDriverWithoutWrite = "kolmar_test_driver_without_write.so";

// The host's record with the context and the path.
CHostRecord Record(const std::wstring& path, std::uint32_t context = 0) {
    CHostRecord record;
    record.context = context;
    std::wmemcpy(record.path, path.c_str(), std::min(path.size(), CHostRecord::kPathLimit));
    return record;
}

// A path of the length to the driver, when the folder is short enough: the bin
// folder through a link, padded with "./" and "/".
std::wstring PathOfLength(const std::string& file, std::size_t length, const std::filesystem::path& links) {
    std::filesystem::create_directories(links);
    const std::filesystem::path link = links / "b";
    std::error_code ignored;
    std::filesystem::remove(link, ignored);
    std::filesystem::create_directory_symlink(PVN_BIN_DIR, link);
    std::string path = link.string() + "/" + file;
    while (path.size() < length) path.insert(link.string().size() + 1, length - path.size() >= 2 ? "./" : "/");
    return std::wstring(path.begin(), path.end());
}
} // namespace

class InterfaceDriver : public ::testing::Test {
protected:
    void SetUp() override {
        CWizardHost::Application();
        app.SetPrompt(&prompt);
    }
    void TearDown() override {
        app.FreeInterfaceDriver();
        std::error_code ignored;
        std::filesystem::remove_all(m_links, ignored);
    }

    // The driver through a short link into the build folder: a driver path may hold
    // at most 63 characters, and the checkout may be anywhere.
    std::wstring DriverPath(const char* file) const { return PathOfLength(file, 0, m_links); }
    std::vector<std::string> Messages() const { return kolmar_test::MessagesOf(prompt); }

    CScriptedPrompt prompt;
    CKolmarApp app;
    const std::filesystem::path m_links =
        std::filesystem::temp_directory_path() / ("kolmar-driver-" + std::to_string(getpid()));
};

TEST_F(InterfaceDriver, LoadsOnceAndCallsTheDriverWithTheHostsContext) {
    const CHostRecord record = Record(DriverPath(kDriver), 77);
    ASSERT_EQ(0, app.LoadInterfaceDriver(&record));
    EXPECT_EQ(-1, app.LoadInterfaceDriver(&record));
    EXPECT_TRUE(prompt.Records().empty());

    int value = 0;
    EXPECT_EQ(77, app.ReadValue(502, &value));
    EXPECT_EQ(1004, value);
    app.WriteValue(105, 1200);
    pvn::SharedLibrary driver;
    ASSERT_TRUE(driver.Load(std::string(PVN_BIN_DIR) + "/" + kDriver));
    auto lastWrite = reinterpret_cast<void (*)(std::uint32_t*, int*, float*, int*)>(driver.Symbol("TestDriverLastWrite"));
    std::uint32_t context = 0;
    int parameter = 0, count = 0;
    float written = 0;
    lastWrite(&context, &parameter, &written, &count);
    EXPECT_EQ(77u, context);
    EXPECT_EQ(105, parameter);
    EXPECT_EQ(1200.0f, written);

    EXPECT_EQ(0, app.FreeInterfaceDriver());
    EXPECT_FALSE(app.HasInterfaceDriver());
    EXPECT_EQ(0, app.LoadInterfaceDriver(&record));
}

// Through the plug-in's own entry points, with its own texts.
TEST_F(InterfaceDriver, ThePluginsEntryPointsRefuseALongPathAMissingFileAndADriverWithoutBothFunctions) {
    pvn::SharedLibrary plugin;
    ASSERT_TRUE(plugin.Load(std::string(PVN_BIN_DIR) + "/WZ_4417K.so")) << plugin.ErrorText().ToUtf8();
    auto setPrompt = reinterpret_cast<void (*)(IWizardPrompt*)>(plugin.Symbol("SetWizardPrompt"));
    auto initialize = reinterpret_cast<int (*)(const void*)>(plugin.Symbol("WizardInitialize"));
    auto uninitialize = reinterpret_cast<int (*)(int)>(plugin.Symbol("WizardUninitialize"));
    auto reMagic = reinterpret_cast<int (*)(int)>(plugin.Symbol("ReMagic"));
    ASSERT_TRUE(setPrompt && initialize && uninitialize && reMagic);
    setPrompt(&prompt);

    const std::filesystem::path links = std::filesystem::temp_directory_path() / ("kolmar-" + std::to_string(getpid()));
    struct Case {
        std::wstring path;
        int result;
        std::string message;
    };
    const std::wstring fits = PathOfLength(kDriver, 63, links);
    const std::wstring tooLong = PathOfLength(kDriver, 64, links);
    ASSERT_EQ(63u, fits.size());
    ASSERT_EQ(64u, tooLong.size());
    const std::wstring missing = L"/nonexistent/driver.so";
    // Through the short link too: the build folder's own path may be longer than a
    // driver path may be, wherever the checkout is.
    const std::wstring withoutWrite = PathOfLength(kDriverWithoutWrite, 0, links);
    const Case cases[] = {
        {fits, 0, ""},
        {tooLong, -1, "Path to interface driver too long. Please install Parvina in another directory."},
        {missing, -1,
         "Interface driver '/nonexistent/driver.so': Cannot load. File not found or not compatible (Win16 / Win32)."},
        {withoutWrite, -1,
         "Interface driver '" + std::string(withoutWrite.begin(), withoutWrite.end()) +
             "': Functions not supported. Version conflict possible."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        prompt.Clear();
        const CHostRecord record = Record(c.path);
        EXPECT_EQ(c.result, initialize(&record));
        EXPECT_EQ(c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message}, Messages());
        if (c.result == 0) {
            // A second one while the driver is loaded is refused without a word.
            EXPECT_EQ(-1, initialize(&record));
            EXPECT_EQ(std::vector<std::string>{}, Messages());
        }
        EXPECT_EQ(0, uninitialize(0));
    }
    EXPECT_EQ(0, reMagic(0));
    setPrompt(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(links, ignored);
}

TEST_F(InterfaceDriver, TheTestDialogReadsAndWritesOneParameter) {
    const CHostRecord record = Record(DriverPath(kDriver), 5);
    ASSERT_EQ(0, app.LoadInterfaceDriver(&record));
    const CPageServices services{kolmar_test::Texts(), prompt, L"WZ_4417K", L'.', {}};
    CTestDlg dialog(app, services);
    kolmar_test::FakeControls controls(CTestDlg::Layout(), kolmar_test::Texts());
    dialog.Attach(&controls);
    dialog.UpdateData(false);
    EXPECT_EQ("101", controls.Text(CTestDlg::kParameterField));
    EXPECT_EQ("0", controls.Text(CTestDlg::kValueField));

    controls.Type(CTestDlg::kParameterField, "703");
    dialog.OnCommand(CTestDlg::kReadButton);
    EXPECT_EQ("1406", controls.Text(CTestDlg::kValueField));

    controls.Type(CTestDlg::kValueField, "x");
    dialog.OnCommand(CTestDlg::kWriteButton);
    EXPECT_EQ(std::vector<std::string>{"Please enter an integer."}, Messages());
}

// The dialog on its own window, as whoever works on a driver would open it.
TEST_F(InterfaceDriver, TheTestDialogOnItsWindow) {
    const CPageServices services{kolmar_test::Texts(), prompt, L"WZ_4417K", L'.', {}};
    CTestDlg dialog(app, services);
    const char* folder = std::getenv("PVN_WIZARD_SHOTS");
    QTimer::singleShot(0, [folder] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != "testDialog" || !window->isVisible()) continue;
            EXPECT_EQ("Test", window->windowTitle());
            if (folder) window->grab().save(QString(folder) + "/kolmar-test-dialog.png");
            qobject_cast<QAbstractButton*>(window->findChild<QWidget*>("cancelButton"))->click();
        }
    });
    EXPECT_EQ(kIdCancel, dialog.DoModal(nullptr));
}
