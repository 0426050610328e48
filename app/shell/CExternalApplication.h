#pragma once
// External applications of a drive model: up to two programs the drive's
// definition file names, each with its menu text and a condition for when it may
// run. While one runs, the serial port is its own: the program's readers of the
// drive pause, the port is closed, the program is started (as a program and its
// arguments, never through a shell) and waited for, and the drive is identified
// anew afterwards. A program that cannot be started is reported, and the drive
// is worked with again as before.
#include <QStringList>
#include <functional>

#include "CString.h"
#include "WinTypes.h"

class CDriveDoc;
class CDriveInfo;
class IUserPrompt;

class CExternalApplication {
public:
    // What the Tools menu shows for application 1 or 2.
    struct MenuItem {
        CString text;
        bool available = false;
    };
    // The item of application n (1 or 2) of the drive; isFile tells whether the
    // application's file exists.
    static MenuItem Item(int n, const CDriveInfo& info, bool documentOnline,
                         const std::function<bool(const CString&)>& isFile);

    // The application text as a program and its arguments: the whole text when
    // it names an existing file (a path may hold blanks), else split as a command
    // line is (quotes group words).
    struct Command {
        QString program;
        QStringList arguments;
    };
    static Command CommandOf(const CString& application, const std::function<bool(const CString&)>& isFile);

    explicit CExternalApplication(IUserPrompt& prompt) : m_prompt(prompt) {}
    // Releases the port to the application of the document's drive, waits for its
    // end and re-identifies the drive. False when it could not be started.
    bool Run(CDriveDoc& document, const CString& application);

    // Text numbers.
    static constexpr UINT kWaiting = 293;
    static constexpr UINT kNoApplication1 = 14120;
    static constexpr UINT kNoApplication2 = 14121;
    static constexpr UINT kNotStarted = 14122;

private:
    IUserPrompt& m_prompt;
};
