#pragma once
// The prompt service of the running program: Qt message boxes, file and printer
// dialogs, and the warnings report, each modal over the active window. While
// the program runs a drive in local control (CHeldDriveStop), a message that
// needs no answer is a note that does not block, and every modal box carries
// the drive's Stop.
#include <QString>
#include <functional>

#include "IUserPrompt.h"

class QWidget;

class QtUserPrompt : public IUserPrompt {
public:
    using ParentFunction = std::function<QWidget*()>;
    using WarningsFunction = std::function<void(const CStringArray& lines, int mode, QWidget* parent)>;

    // parent gives the dialogs' parent (the main window), else the active window
    // is used; warnings shows the warnings report (else a plain message box).
    explicit QtUserPrompt(ParentFunction parent = {}, WarningsFunction warnings = {});

    // Object name of a message shown as a note that does not block.
    static constexpr const char* kNoteName = "PromptNote";

    int Ask(const CString& text, UINT style, int defaultButton = 0, const CString& caption = {}) override;
    // The box looks at follow() every kFollowMs while it is open; a box whose
    // drive stopped meanwhile loses its Stop button.
    int AskFollowing(const Question& first, const Follow& follow, Question& asked) override;
    static constexpr int kFollowMs = 100;
    // A note that does not block while the drive runs from the PC (else a box),
    // looking at follow() every kFollowMs while it is shown.
    void TellFollowing(const Question& first, const Follow& follow) override;
    void ShowWarnings(const CStringArray& lines, int mode) override;
    std::optional<CString> ChooseFile(const FileChoice& choice) override;
    bool ChoosePrinter(QPrinter& printer, PrintDialogKind kind) override;
    int RunModal(QDialog& dialog) override;

    // "Name (*.a;*.b)|*.a;*.b|All (*.*)|*.*||" as Qt's ";;"-separated name filters.
    static QString ToQtFilter(const CString& filter);
    // A message box without an icon gets the usual one for its buttons: a question
    // mark for Yes/No, an exclamation mark otherwise.
    static UINT WithDefaultIcon(UINT style);

private:
    QWidget* Parent() const;
    ParentFunction m_parent;
    WarningsFunction m_warnings;
};
