#pragma once
// The prompt service of tests: answers come from queues the test fills, and every
// question, message, report and dialog is recorded in order.
#include <QDialog>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "IUserPrompt.h"

class ScriptedPrompt : public IUserPrompt {
public:
    enum class Kind { Message, Warnings, File, Printer, Dialog };
    struct Entry {
        Kind kind = Kind::Message;
        CString text;          // message text; for Warnings the lines joined by "\n";
                               // for Dialog the dialog's object name
        UINT style = 0;        // message style; for Warnings the mode
        int answer = 0;        // the answer given (1 = chosen for File and Printer)
        bool scripted = true;  // false when no answer was queued
        CStringArray lines;    // Warnings only
        FileChoice file;       // File only
    };

    int Ask(const CString& text, UINT style, int defaultButton = 0, const CString& caption = {}) override;
    // Recorded as a message; its follow is kept for the test (Following).
    void TellFollowing(const Question& first, const Follow& follow) override;
    void ShowWarnings(const CStringArray& lines, int mode) override;
    std::optional<CString> ChooseFile(const FileChoice& choice) override;
    bool ChoosePrinter(QPrinter& printer, PrintDialogKind kind) override;
    int RunModal(QDialog& dialog) override;

    // Answers for the next questions, in order. Without one, a question gets the
    // answer a box gives when nobody is there (Yes or OK) and is marked unscripted.
    void QueueAnswer(int answer) { m_answers.push_back(answer); }
    // Every question with this text gets this answer, before the queue.
    void AnswerFor(const CString& text, int answer) { m_answersFor.emplace_back(text, answer); }
    // The next file dialogs: a path, or none for Cancel. Without one, Cancel.
    void QueueFile(std::optional<CString> path) { m_files.push_back(std::move(path)); }
    // The next printer dialogs: a PDF file to print to, or none for Cancel.
    void QueuePrinter(std::optional<CString> pdfPath) { m_printers.push_back(std::move(pdfPath)); }
    // What the user does in the next modal dialogs, in order: the dialog is shown
    // (not modally), the script acts on it and returns when it is done; the
    // dialog's result is the answer. Without a script, a dialog is not shown and
    // ends as cancelled.
    using DialogScript = std::function<void(QDialog&)>;
    void QueueDialog(DialogScript script) { m_dialogs.push_back(std::move(script)); }

    // Runs while each question, message, report or dialog is "open" (before it
    // is answered), as the user's event loop would: a test can post or process
    // events there.
    void WhileOpen(std::function<void(const Entry&)> hook) { m_whileOpen = std::move(hook); }

    // The follows of the messages told with TellFollowing, in order: what each
    // would show now (none: it would close).
    std::optional<Question> Following(std::size_t index) const;
    std::size_t FollowingCount() const { return m_follows.size(); }

    const std::vector<Entry>& Entries() const { return m_entries; }
    std::vector<CString> Messages() const;   // message texts in order
    bool WasShown(const CString& text) const;
    void Clear() { m_entries.clear(); }

private:
    std::deque<int> m_answers;
    std::vector<std::pair<CString, int>> m_answersFor;
    std::deque<std::optional<CString>> m_files;
    std::deque<std::optional<CString>> m_printers;
    std::deque<DialogScript> m_dialogs;
    void Record(Entry entry);

    std::vector<Entry> m_entries;
    std::vector<Follow> m_follows;
    std::function<void(const Entry&)> m_whileOpen;
};
