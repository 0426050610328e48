/*
 * Connects the host program, the interface driver and the wizard's pages. LoadInterfaceDriver
 * takes path and context from the host's record and must succeed before ReadValue and WriteValue
 * reach a driver. RunPageSequence builds texts, prompt, drive and sheet as locals and turns an
 * exception or a failed sheet into one message and -1. The object from TheApp keeps the driver,
 * its function pointers, the context and the page on show between calls.
 */
#include "CKolmarApp.h"

#include <cstddef>
#include <cstring>
#include <exception>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "CControlParameterAccess.h"
#include "CKolmarSheet.h"
#include "CNumberText.h"
#include "CPageSequence.h"
#include "CQtWizardPrompt.h"
#include "CWizDlg.h"
#include "CWizardApp.h"
#include "CWizardStringTable.h"
#include "IWizardPrompt.h"

namespace pvn::kolmar {

// The record is read by byte offset, so the build must stop when the struct and these constants
// differ.
static_assert(offsetof(CHostRecord, context) == CHostRecord::kContextOffset);
static_assert(offsetof(CHostRecord, path) == CHostRecord::kPathOffset);

namespace {
std::uint32_t ContextOf(const void* record) {
    std::uint32_t context = 0;
    // Copying bytes puts no alignment demand on the host's record; a null record gives context 0.
    if (record) std::memcpy(&context, static_cast<const unsigned char*>(record) + CHostRecord::kContextOffset, sizeof context);
    return context;
}

// The path of the record, or none when it does not end within the limit.
bool PathOf(const void* record, CString& path) {
    const auto* bytes = static_cast<const unsigned char*>(record) + CHostRecord::kPathOffset;
    std::wstring text;
    // The terminator must lie within the limit: a limit of 4 would accept three characters and the
    // zero, but refuse four characters without one.
    for (std::size_t i = 0; i < CHostRecord::kPathLimit; ++i) {
        wchar_t c = 0;
        std::memcpy(&c, bytes + i * sizeof(wchar_t), sizeof c);
        if (c == L'\0') {
            path = CString(text);
            return true;
        }
        text += c;
    }
    path = CString(text);
    return false;
}
} // namespace

CKolmarApp& TheApp() {
    static CKolmarApp app;
    return app;
}

bool CKolmarApp::LoadTexts(CWizardStringTable& texts) {
    CString error;
    // Its messages speak the program's language (its pages stay English).
    if (texts.LoadFolder(CWizardApp::TextFolderInUse(kName), error)) return true;
    qWarning("%s: %s", kName, error.ToUtf8().c_str());
    return false;
}

CString CKolmarApp::Caption(const CWizardStringTable& texts) {
    const CString name = texts.LoadString(kWizardNameText);
    return name.IsEmpty() ? CString::FromUtf8(kName) : name;
}

int CKolmarApp::RunPageSequence(const void* record) {
    m_context = ContextOf(record);
    CWizardStringTable texts;
    // No prompt exists yet, so this failure shows no box; LoadTexts has logged the reason.
    if (!LoadTexts(texts)) return -1;
    CQtWizardPrompt boxes(texts);
    IWizardPrompt& prompt = m_hostPrompt ? *m_hostPrompt : boxes;
    const CPageServices services{texts, prompt, Caption(texts), UserDecimalPoint(), [this] { OnHelp(); }};
    bool failed = false;
    try {
        // Destruction runs backwards: the sheet goes first, then the sequence, then the drive,
        // while the access object it was given still exists.
        CControlParameterAccess access;
        CDcDrive drive(access, m_timing);
        CPageSequence sequence(drive, services);
        CKolmarSheet sheet(sequence, services, [this](CWizDlg* page) { m_mainWindow = page; });
        failed = !sheet.Run();
        // Leaving the scope stops a running drive.
    } catch (const std::exception&) {
        failed = true;
    } catch (...) {
        failed = true;
    }
    // Cleared after success and failure alike, since the page may be gone with the sheet; OnHelp
    // then does nothing.
    m_mainWindow = nullptr;
    if (!failed) return 0;
    // Prompt and texts were made outside the try block, so they still exist after an exception.
    prompt.Show(texts.LoadString(kUnexpectedErrorText), services.caption, pvn::MB_OK | pvn::MB_ICONERROR, nullptr);
    return -1;
}

// The class library's own help of the window on show: the help key, handed to
// the window that has the keyboard. The program that runs the wizard answers it
// with the wizards' help topic; true when something took it.
bool CKolmarApp::AskHostForHelp() {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeModalWidget();
    if (!target) return false;
    QKeyEvent help(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // sendEvent returns after the event is handled, so the event can live on the stack and be
    // asked for the outcome.
    QCoreApplication::sendEvent(target, &help);
    return help.isAccepted();
}

void CKolmarApp::OnHelp() {
    if (!m_mainWindow) return;
    // Where nobody answers the help key, the page says it has no help.
    if (!AskHostForHelp()) m_mainWindow->OnHelp();
}

void CKolmarApp::ShowError(UINT id, const CString& path) {
    CWizardStringTable texts;
    LoadTexts(texts);
    const CString text = CWizardStringTable::Replace(texts.LoadString(id), L"%s", path);
    // The host's prompt comes first; a Qt box needs a QApplication, so under any other application
    // object, or none, the text goes to the log.
    if (m_hostPrompt) {
        m_hostPrompt->Show(text, Caption(texts), pvn::MB_OK | pvn::MB_ICONERROR, nullptr);
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        CQtWizardPrompt(texts).Show(text, Caption(texts), pvn::MB_OK | pvn::MB_ICONERROR, nullptr);
    } else {
        qWarning("%s: %s", kName, text.ToUtf8().c_str());
    }
}

int CKolmarApp::LoadInterfaceDriver(const void* record) {
    // A loaded driver is never replaced: FreeInterfaceDriver has to come before the next load.
    if (m_driver.IsLoaded() || !record) return -1;
    CString path;
    if (!PathOf(record, path)) {
        ShowError(kPathTooLongText);
        return -1;
    }
    m_context = ContextOf(record);
    if (!m_driver.Load(path.ToUtf8())) {
        ShowError(kCannotLoadText, path);
        return -1;
    }
    m_write = reinterpret_cast<WriteFunction>(m_driver.Symbol("WriteParameterValue"));
    m_read = reinterpret_cast<ReadFunction>(m_driver.Symbol("ReadParameterValue"));
    // One function alone is not enough; the driver is unloaded and both pointers cleared, so a new
    // load can be tried.
    if (!m_write || !m_read) {
        FreeInterfaceDriver();
        ShowError(kFunctionsMissingText, path);
        return -1;
    }
    return 0;
}

int CKolmarApp::FreeInterfaceDriver() {
    m_driver.Unload();
    // The pointers lead into the unloaded library and must go with it; ReadValue then returns -1.
    m_write = nullptr;
    m_read = nullptr;
    return 0;
}

int CKolmarApp::ReadValue(int parameter, int* value) {
    if (!m_read) return -1;
    int read = 0;
    const int result = m_read(m_context, parameter, &read);
    // The caller may pass null. The value is handed over whatever the result says, and is 0 if the
    // driver wrote nothing.
    if (value) *value = read;
    return result;
}

void CKolmarApp::WriteValue(int parameter, int value) {
    // The driver takes a float, which holds each whole number exactly up to 16777216.
    if (m_write) m_write(m_context, parameter, static_cast<float>(value));
}

} // namespace pvn::kolmar
