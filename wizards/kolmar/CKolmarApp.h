#pragma once
// The plug-in's application object: it runs the page sequence for RunWizard,
// hands the pages' "Help" to the page on show, and holds the interface driver
// a host may load through WizardInitialize (a library of its own exporting
// ReadParameterValue and WriteParameterValue) for as long as the plug-in stays
// loaded. One instance lives in the library (TheApp).
#include <cstdint>

#include "CDcDrive.h"
#include "CString.h"
#include "SharedLibrary.h"

class CWizardStringTable;
class IWizardPrompt;

namespace pvn::kolmar {

class CWizDlg;

// The record a host hands over: a context value at byte 4, given unchanged to
// every interface driver call, and the interface driver's path at byte 132 (wide
// characters, zero-terminated, read for at most kPathLimit characters).
struct CHostRecord {
    static constexpr std::size_t kContextOffset = 4;
    static constexpr std::size_t kPathOffset = 132;
    static constexpr std::size_t kPathLimit = 64;

    std::uint32_t reserved = 0;
    std::uint32_t context = 0;
    unsigned char unused[kPathOffset - 8] = {};
    wchar_t path[kPathLimit] = {};
};

class CKolmarApp {
public:
    // Strings of the plug-in's table.
    enum : UINT {
        kWizardNameText = 1,   // the wizard's own name: the caption of its boxes
        kUnexpectedErrorText = 1071,
        kCannotLoadText = 1066,
        kFunctionsMissingText = 1068,
        kPathTooLongText = 1072,
    };
    static constexpr const char* kName = "WZ_4417K";

    using ReadFunction = int (*)(std::uint32_t context, int parameter, int* value);
    using WriteFunction = int (*)(std::uint32_t context, int parameter, float value);

    // The host's prompt (null: Qt message boxes); the run-control timing.
    void SetPrompt(IWizardPrompt* prompt) { m_hostPrompt = prompt; }
    void SetTiming(const CDcDrive::Timing& timing) { m_timing = timing; }

    // The pages one after the other on the drive the bus addresses; 0 after a
    // normal end, -1 when the run failed (reported with 1071).
    int RunPageSequence(const void* record);
    // The "Help" of a page while one is on show: the help the program gives its
    // windows (the help key, as F1 in the page), or the page's own "no help"
    // message where nothing answers it.
    void OnHelp();

    // WizardInitialize: 0 when the library loaded and has both functions, else -1.
    int LoadInterfaceDriver(const void* record);
    int FreeInterfaceDriver();
    bool HasInterfaceDriver() const { return m_driver.IsLoaded(); }
    // The interface driver's ReadParameterValue: its result; the value it gave is
    // stored whatever the result.
    int ReadValue(int parameter, int* value);
    void WriteValue(int parameter, int value);
    int ReMagic() { return 0; }

private:
    // Shows a message of the table (with "%s" replaced) with the error icon.
    void ShowError(UINT id, const CString& path = CString());
    bool LoadTexts(CWizardStringTable& texts);
    // The wizard's own name in the texts, or the library's name without one.
    static CString Caption(const CWizardStringTable& texts);
    static bool AskHostForHelp();

    IWizardPrompt* m_hostPrompt = nullptr;
    CDcDrive::Timing m_timing;
    CWizDlg* m_mainWindow = nullptr;
    std::uint32_t m_context = 0;
    WriteFunction m_write = nullptr;
    ReadFunction m_read = nullptr;
    pvn::SharedLibrary m_driver;
};

CKolmarApp& TheApp();

} // namespace pvn::kolmar
