#pragma once
// The prompt service of the running program: Qt message boxes, file and printer
// dialogs, and the warnings report, each over the window the user works in (the
// modal dialog open, else the active window, else the one shown that was active
// last, else the main window; a note, a wait or a progress box stands for the
// window active before it), which is in front and active again once the box is
// answered. A box whose window goes while it is open goes with it, answered as
// closed.
// While the program runs a drive in local control (CHeldDriveStop), a message
// that needs no answer is a note that does not block, and every modal box
// carries the drive's Stop.
//
// A box's Escape, Return and window close always go to live buttons of the
// box, also in a box whose question changes while it is open (new buttons
// replace the old ones): Escape and closing give Cancel, else No, else OK;
// Return gives the question's default answer (its first button without one).
#include <QString>
#include <functional>

#include "CRecentWindows.h"
#include "IUserPrompt.h"

class QWidget;

class QtUserPrompt : public IUserPrompt {
public:
    using ParentFunction = std::function<QWidget*()>;
    using WarningsFunction = std::function<void(const CStringArray& lines, int mode, QWidget* parent)>;

    // parent gives the main window, the dialogs' parent when no window of the
    // program is or was active; warnings shows the warnings report (else a plain
    // message box).
    explicit QtUserPrompt(ParentFunction parent = {}, WarningsFunction warnings = {});
    ~QtUserPrompt() override;
    QtUserPrompt(const QtUserPrompt&) = delete;
    QtUserPrompt& operator=(const QtUserPrompt&) = delete;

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

    // The window a box opens over now (see above).
    QWidget* Parent() const;

private:
    ParentFunction m_parent;
    WarningsFunction m_warnings;
    // The windows of the program that were active, the last first.
    CRecentWindows m_recent;
};
