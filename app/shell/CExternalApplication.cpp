/*
 * Builds the menu entries for a drive's external applications and runs one of them while the UI
 * thread waits. Item and CommandOf are static and get the file test passed in, so they depend on
 * no disk access of their own. Run keeps a fixed order: the readers stop, the bus is closed, then
 * the program starts. A failed start resumes the readers, while an ended program leads to a posted
 * request to identify the drive anew.
 */
#include "CExternalApplication.h"

#include <QFile>
#include <QProcess>

#include "AppTexts.h"
#include "CCommunicationFacade.h"
#include "CDocumentReaders.h"
#include "CDriveDoc.h"
#include "CDriveInfo.h"
#include "CPleaseWaitDlg.h"
#include "CTarget.h"
#include "CWaitCursor.h"
#include "IShellFrame.h"
#include "IUserPrompt.h"
#include "QtText.h"
#include "UiThread.h"

CExternalApplication::MenuItem CExternalApplication::Item(int n, const CDriveInfo& info, bool documentOnline,
                                                          const std::function<bool(const CString&)>& isFile) {
    const CString application = n == 1 ? info.GetExtApp1() : info.GetExtApp2();
    MenuItem item;
    if (application.IsEmpty()) {
        item.text = AppTexts::Load(n == 1 ? kNoApplication1 : kNoApplication2);
        return item;
    }
    item.text = n == 1 ? info.GetExtApp1Description() : info.GetExtApp2Description();
    item.available = isFile(application);
    const CString availability = n == 1 ? info.GetExtAvailable1() : info.GetExtAvailable2();
    // These conditions only take availability away: a missing file stays unavailable, and any
    // other text, an empty one included, restricts nothing.
    if (availability == L"Online" && !documentOnline) item.available = false;
    if (availability == L"Offline" && documentOnline) item.available = false;
    return item;
}

CExternalApplication::Command CExternalApplication::CommandOf(const CString& application,
                                                              const std::function<bool(const CString&)>& isFile) {
    // If "/opt/my tool/run" exists, it is the program without arguments; otherwise it splits into
    // "/opt/my" and the argument "tool/run".
    if (isFile(application)) return {ToQString(application), {}};
    QStringList words = QProcess::splitCommand(ToQString(application));
    if (words.isEmpty()) return {};
    const QString program = words.takeFirst();
    return {program, words};
}

bool CExternalApplication::Run(CDriveDoc& document, const CString& application) {
    PVN_CHECK_UI_THREAD();
    CTarget* drive = document.GetTarget();
    if (!drive) return false;
    const CWaitCursor wait;
    CDocumentReaders readers(document);
    readers.StopStatusUpdates(drive);
    readers.StopRefreshThreads();
    CSAPBase::SetForceSAPSpeed(CCommunicationFacade::GetBusSettings().GetBaudRate());
    CCommunicationFacade::DeInit();

    const Command command = CommandOf(application, [](const CString& path) { return QFile::exists(ToQString(path)); });
    QProcess process;
    // Detached from the program's console; nothing of the program's is handed over.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.start();
    if (!process.waitForStarted(-1)) {
        // A blank text gives an empty program, which QProcess refuses to start, so the message
        // falls back to the text as configured.
        const CString program = command.program.isEmpty() ? application : FromQString(command.program);
        m_prompt.Tell(AppTexts::LoadReplaced(kNotStarted, L"REPLACE", program) + FromQString(process.errorString()),
                      pvn::MB_ICONERROR);
        // The drive is worked with again; the port opens again on its first use.
        readers.StartStatusUpdates(drive);
        readers.StartRefreshThreads();
        return false;
    }
    CPleaseWaitDlg box(IShellFrame::GetWindow());
    box.ShowResourceText(kWaiting);
    // Waits without a time limit and ignores the result: Run returns true even when the program
    // crashed or ended with an error code.
    process.waitForFinished(-1);
    box.Close();
    // Posted rather than handled here, because the handler may close the document that Run is
    // still working with.
    IShellFrame::PostFrameMessage(IShellFrame::WM_APP_REIDENTIFY);
    return true;
}
