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

// Windows and dialogs with a topic of their own, by resource id.
const std::map<UINT, const char*>& Topics() {
    static const std::map<UINT, const char*> topics = {
        {128, "main_window.html"},
        {129, "parameter_browser.html"},
        {130, "monitor_and_sp_tool.html"},
        {133, "new_parameter_document.html"},
        {146, "compare.html"},
        {149, "compare_results.html"},
        {150, "parameter_subset.html"},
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
        {187, "sp_general_settings.html"},
        {188, "sp_commands_and_references.html"},
        {189, "sp_ramps.html"},
        {190, "sp_relay_and_digital_outputs.html"},
        {191, "sp_analog_outputs.html"},
        {192, "sp_analog_inputs.html"},
        {193, "sp_counters.html"},
        {194, "sp_supervision.html"},
        {195, "sp_timed_functions.html"},
        {196, "sp_timer_and_counter.html"},
        {197, "sp_state_properties.html"},
        {198, "sp_triggering_conditions.html"},
    };
    return topics;
}

} // namespace

CHelpDisplay::CHelpDisplay(IUserPrompt& prompt, Opener opener) : m_prompt(prompt), m_opener(std::move(opener)) {}

std::optional<QString> CHelpDisplay::TopicOf(DWORD context) {
    if (context < kHelpBase) return std::nullopt;
    const auto it = Topics().find(context - kHelpBase);
    if (it == Topics().end()) return std::nullopt;
    return QString::fromLatin1(it->second);
}

QString CHelpDisplay::FindFolder(const CString& helpFile) {
    QFileInfo file(ToQString(helpFile));
    QString name = file.fileName();
    if (name.endsWith(QStringLiteral(".chm"), Qt::CaseInsensitive)) name.chop(4);
    if (name.isEmpty()) return QString();
    for (const QString& base : {file.absolutePath(), QCoreApplication::applicationDirPath()}) {
        const QString folder = QDir(base).filePath(name);
        if (QFileInfo(folder).isDir()) return folder;
    }
    return QString();
}

bool CHelpDisplay::ShowContext(const CString& helpFile, DWORD context) {
    return Open(helpFile, TopicOf(context).value_or(kDefaultTopic));
}

bool CHelpDisplay::ShowDefault(const CString& helpFile) { return Open(helpFile, kDefaultTopic); }

bool CHelpDisplay::ShowFileTopic(const CString& fileAndTopic) {
    const QString text = ToQString(fileAndTopic);
    const qsizetype separator = text.indexOf(QStringLiteral("::/"));
    if (separator < 0) return ShowDefault(fileAndTopic);
    return Open(FromQString(text.left(separator)), text.mid(separator + 3));
}

bool CHelpDisplay::Open(const CString& helpFile, const QString& topic) {
    const QString folder = FindFolder(helpFile);
    const QString page = folder.isEmpty() ? QString() : QDir(folder).filePath(topic);
    if (page.isEmpty() || !QFileInfo(page).isFile()) {
        const QString shown = folder.isEmpty() ? ToQString(helpFile) + QLatin1Char('/') + topic : page;
        m_prompt.Tell(AppTexts::LoadReplaced(ShellText::kHelpTopicMissing, L"REPLACE", FromQString(shown)),
                      pvn::MB_ICONWARNING);
        return false;
    }
    const bool shown = m_opener ? m_opener(QUrl::fromLocalFile(page)) : CHelpWindow::Instance().ShowTopic(folder, topic);
    if (!shown) {
        m_prompt.Tell(AppTexts::LoadReplaced(ShellText::kHelpNotOpened, L"REPLACE", FromQString(page)),
                      pvn::MB_ICONWARNING);
        return false;
    }
    return true;
}
