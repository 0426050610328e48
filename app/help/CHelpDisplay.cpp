/*
 * Turns a help request (a context number, a help file, or a file with a topic) into an HTML page
 * on disk and shows it. The three Show methods reduce their input to a help file and a topic and
 * meet in Open, which finds the folder of pages through FindFolder, checks that the page exists,
 * and hands it to the opener or the help window. Both failures are told to the user through the
 * prompt and return false.
 */
#include "CHelpDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <map>

#include "AppTexts.h"
#include "CHelpWindow.h"
#include "IUserPrompt.h"
#include "QtText.h"
#include "ShellTexts.h"

namespace {

const QString kDefaultTopic = QStringLiteral("index.html");

// Windows and dialogs with a topic, by resource id. Those without a page of
// their own open the page that covers them: the browser window the main window's,
// the subset choice the monitoring settings', and the sequence programming tool's
// dialogs and state properties the tool's page.
const std::map<UINT, const char*>& Topics() {
    static const char* const kSPToolPage = "html/SeqProg.html";
    // Built once, on the first call. The keys are resource ids with kHelpBase already taken off,
    // and the paths are relative to the help folder.
    static const std::map<UINT, const char*> topics = {
        {128, "main_window.html"},
        {129, "main_window.html"},
        {130, "monitor_and_sp_tool.html"},
        {133, "new_parameter_document.html"},
        {146, "compare.html"},
        {149, "compare_results.html"},
        {150, "monitoring_settings.html"},
        {102, "drive_status_panel.html"},
        {152, "step_function.html"},
        {154, "comm_settings.html"},
        {155, "monitoring_settings.html"},
        {157, "confirmation_options.html"},
        {166, "io_mapping_table.html"},
        {171, "going_online.html"},
        {173, "restore_parameters.html"},
        {179, "download_differences.html"},
        {181, "sp_state_diagram.html"},
        {187, kSPToolPage},   // general settings
        {188, kSPToolPage},   // commands and references
        {189, kSPToolPage},   // ramps
        {190, kSPToolPage},   // relay and digital outputs
        {191, kSPToolPage},   // analog outputs
        {192, kSPToolPage},   // analog inputs
        {193, kSPToolPage},   // triggering conditions
        {194, kSPToolPage},   // timed functions
        {195, kSPToolPage},   // supervision
        {196, kSPToolPage},   // timer and counter
        {197, kSPToolPage},   // a state's properties
        {198, kSPToolPage},
    };
    return topics;
}

} // namespace

CHelpDisplay::CHelpDisplay(IUserPrompt& prompt, Opener opener) : m_prompt(prompt), m_opener(std::move(opener)) {}

std::optional<QString> CHelpDisplay::TopicOf(DWORD context) {
    // Smaller numbers are refused before the subtraction, which is unsigned and would wrap round
    // to a huge id. A context of kHelpBase + 146 looks up 146 and gives compare.html.
    if (context < kHelpBase) return std::nullopt;
    const auto it = Topics().find(context - kHelpBase);
    if (it == Topics().end()) return std::nullopt;
    return QString::fromLatin1(it->second);
}

// The pages lie in a folder named after the help file without its .chm ending: for
// "docs/Guide.chm" it tries "Guide" beside that file first, then "Guide" in the program's own
// directory. The help file itself need not exist. An empty result means that neither folder is
// there.
QString CHelpDisplay::FindFolder(const CString& helpFile) {
    QFileInfo file(ToQString(helpFile));
    QString name = file.fileName();
    if (name.endsWith(QStringLiteral(".chm"), Qt::CaseInsensitive)) name.chop(4);
    // An empty name, as from ".chm" alone, would make the base directory itself pass as the help
    // folder.
    if (name.isEmpty()) return QString();
    for (const QString& base : {file.absolutePath(), QCoreApplication::applicationDirPath()}) {
        const QString folder = QDir(base).filePath(name);
        if (QFileInfo(folder).isDir()) return folder;
    }
    return QString();
}

// A context without a topic opens the index page rather than failing.
bool CHelpDisplay::ShowContext(const CString& helpFile, DWORD context) {
    return Open(helpFile, TopicOf(context).value_or(kDefaultTopic));
}

bool CHelpDisplay::ShowDefault(const CString& helpFile) { return Open(helpFile, kDefaultTopic); }

bool CHelpDisplay::ShowFileTopic(const CString& fileAndTopic) {
    const QString text = ToQString(fileAndTopic);
    const qsizetype separator = text.indexOf(QStringLiteral("::/"));
    if (separator < 0) return ShowDefault(fileAndTopic);
    // "Guide.chm::/html/a.html" splits into "Guide.chm" and "html/a.html"; the 3 skips the
    // separator, so the topic stays relative to the folder.
    return Open(FromQString(text.left(separator)), text.mid(separator + 3));
}

bool CHelpDisplay::Open(const CString& helpFile, const QString& topic) {
    const QString folder = FindFolder(helpFile);
    const QString page = folder.isEmpty() ? QString() : QDir(folder).filePath(topic);
    if (page.isEmpty() || !QFileInfo(page).isFile()) {
        // Without a folder there is no page path to name, so the message shows the help file and
        // topic as requested.
        const QString shown = folder.isEmpty() ? ToQString(helpFile) + QLatin1Char('/') + topic : page;
        m_prompt.Tell(AppTexts::LoadReplaced(ShellText::kHelpTopicMissing, L"REPLACE", FromQString(shown)),
                      pvn::MB_ICONWARNING);
        return false;
    }
    // An opener given to the constructor replaces the built-in help window and receives the full
    // page as a file URL.
    const bool shown = m_opener ? m_opener(QUrl::fromLocalFile(page)) : CHelpWindow::Instance().ShowTopic(folder, topic);
    if (!shown) {
        m_prompt.Tell(AppTexts::LoadReplaced(ShellText::kHelpNotOpened, L"REPLACE", FromQString(page)),
                      pvn::MB_ICONWARNING);
        return false;
    }
    return true;
}
