/*
 * Answers prompts from queues instead of opening blocking boxes, and logs them. A question, file,
 * printer or dialog call takes the front of its own queue, or marks its entry unscripted and falls
 * back to a default. The entry then goes through Record, which stores it and runs the hook before
 * the answer returns to the caller, so an answer must be queued before the call meant to take it.
 */
#include "ScriptedPrompt.h"

#include <QPrinter>
#include <algorithm>

#include "MessageSink.h"
#include "QtText.h"
#include "UiThread.h"

// A fixed answer for exactly this text leaves the queue untouched. The first match counts, so a
// second AnswerFor with the same text has no effect.
int ScriptedPrompt::Ask(const CString& text, UINT style, int defaultButton, const CString&) {
    PVN_CHECK_UI_THREAD();
    Entry entry;
    entry.kind = Kind::Message;
    entry.text = text;
    entry.style = style;
    const auto given = std::find_if(m_answersFor.begin(), m_answersFor.end(),
                                    [&](const std::pair<CString, int>& one) { return one.first == text; });
    if (given != m_answersFor.end()) {
        entry.answer = given->second;
    } else if (!m_answers.empty()) {
        entry.answer = m_answers.front();
        m_answers.pop_front();
    } else {
        entry.scripted = false;
        // A defaultButton of 0 names no button; the style then decides.
        entry.answer = defaultButton ? defaultButton : pvn::MessageSink::DefaultAnswer(style);
    }
    Record(entry);
    return entry.answer;
}

void ScriptedPrompt::TellFollowing(const Question& first, const Follow& follow) {
    PVN_CHECK_UI_THREAD();
    // A message needs no answer: the queued answers stay for the questions.
    Entry entry;
    entry.kind = Kind::Message;
    entry.text = first.text;
    entry.style = first.style;
    entry.answer = pvn::IDOK;
    // Stored before Record, so the hook can already call Following for this message. The index
    // counts these messages only, and Clear does not reset it.
    m_follows.push_back(follow);
    Record(std::move(entry));
}

std::optional<IUserPrompt::Question> ScriptedPrompt::Following(std::size_t index) const {
    if (index >= m_follows.size() || !m_follows[index]) return std::nullopt;
    return m_follows[index]();
}

void ScriptedPrompt::ShowWarnings(const CStringArray& lines, int mode) {
    PVN_CHECK_UI_THREAD();
    Entry entry;
    entry.kind = Kind::Warnings;
    entry.style = static_cast<UINT>(mode);
    for (std::size_t i = 0; i < lines.size(); ++i) entry.text += (i ? L"\n" : L"") + lines[i];
    entry.lines = lines;
    entry.answer = pvn::IDOK;
    Record(std::move(entry));
}

std::optional<CString> ScriptedPrompt::ChooseFile(const FileChoice& choice) {
    PVN_CHECK_UI_THREAD();
    Entry entry;
    entry.kind = Kind::File;
    entry.text = choice.title;
    entry.file = choice;
    std::optional<CString> path;
    // A queued empty optional is a scripted Cancel: the answer is 0 as with an empty queue, but
    // scripted stays true.
    if (!m_files.empty()) {
        path = m_files.front();
        m_files.pop_front();
    } else {
        entry.scripted = false;
    }
    entry.answer = path ? 1 : 0;
    Record(std::move(entry));
    return path;
}

bool ScriptedPrompt::ChoosePrinter(QPrinter& printer, PrintDialogKind kind) {
    PVN_CHECK_UI_THREAD();
    Entry entry;
    entry.kind = Kind::Printer;
    entry.text = kind == PrintDialogKind::Setup ? L"setup" : L"print";
    std::optional<CString> pdf;
    if (!m_printers.empty()) {
        pdf = m_printers.front();
        m_printers.pop_front();
    } else {
        entry.scripted = false;
    }
    // On Cancel the printer's settings stay untouched.
    if (pdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(ToQString(*pdf));
    }
    entry.answer = pdf ? 1 : 0;
    Record(std::move(entry));
    return pdf.has_value();
}

int ScriptedPrompt::RunModal(QDialog& dialog) {
    PVN_CHECK_UI_THREAD();
    Entry entry;
    entry.kind = Kind::Dialog;
    entry.text = FromQString(dialog.objectName());
    DialogScript script;
    if (!m_dialogs.empty()) {
        // Off the queue before it runs, so a dialog opened from inside the script gets the next
        // one.
        script = std::move(m_dialogs.front());
        m_dialogs.pop_front();
    } else {
        entry.scripted = false;
    }
    int result = QDialog::Rejected;
    if (script) {
        // Unlike exec(), show() does not reset the result, so an Accepted from an earlier run
        // would otherwise survive a script that closes nothing.
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        script(dialog);
        result = dialog.result();
        dialog.hide();
    }
    entry.answer = result == QDialog::Accepted ? pvn::IDOK : pvn::IDCANCEL;
    Record(std::move(entry));
    return result;
}

std::vector<CString> ScriptedPrompt::Messages() const {
    std::vector<CString> texts;
    for (const Entry& entry : m_entries)
        if (entry.kind == Kind::Message) texts.push_back(entry.text);
    return texts;
}

// Compares entries of every kind, so a file dialog's title matches too.
bool ScriptedPrompt::WasShown(const CString& text) const {
    for (const Entry& entry : m_entries)
        if (entry.text == text) return true;
    return false;
}

void ScriptedPrompt::Record(Entry entry) {
    m_entries.push_back(entry);
    if (m_whileOpen) {
        // Copies: the hook may ask again, which records further entries.
        const auto hook = m_whileOpen;
        hook(entry);
    }
}
