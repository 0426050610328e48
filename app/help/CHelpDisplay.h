#pragma once
// The help: each help file "X.chm" of the program is a folder "X/" of HTML
// topics, looked for beside the file's own path (the working directory) and
// else beside the program. A help context (0x20000 + the resource id of a window
// or dialog) opens that window's topic when it has one, any other request the
// folder's default topic (index.html). Pages open in the program's own help
// window (CHelpWindow); a missing folder or topic is told through the prompt
// service.
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "CString.h"
#include "WinTypes.h"

class IUserPrompt;

class CHelpDisplay {
public:
    static constexpr DWORD kHelpBase = 0x20000;
    using Opener = std::function<bool(const QUrl&)>;

    // opener: how a page is shown; by default the program's help window.
    explicit CHelpDisplay(IUserPrompt& prompt, Opener opener = {});

    // The topic of a context, or the default topic for a context without one.
    bool ShowContext(const CString& helpFile, DWORD context);
    bool ShowDefault(const CString& helpFile);
    // A topic named inside the help file, "X.chm::/html/page.html": the page
    // html/page.html of the topic folder.
    bool ShowFileTopic(const CString& fileAndTopic);

    // The topic file of a context; none when the context has no topic.
    static std::optional<QString> TopicOf(DWORD context);
    // The topic folder of a help file: "X.chm" -> "X/" beside it, else beside the
    // program; empty when neither exists.
    static QString FindFolder(const CString& helpFile);

private:
    bool Open(const CString& helpFile, const QString& topic);

    IUserPrompt& m_prompt;
    Opener m_opener;
};
