#pragma once
// The one way the program asks and tells the user something. Windows and logic
// classes take it by reference; the program shows Qt dialogs (QtUserPrompt),
// tests answer from a script and read back what was shown (ScriptedPrompt).
// Used on the user-interface thread only; both implementations check it.
#include <functional>
#include <optional>

#include "CString.h"
#include "WinTypes.h"

class QDialog;
class QPrinter;

// What a file dialog offers. The filter has the form "Name (*.ext)|*.ext|...||".
struct FileChoice {
    bool save = false;
    CString title;          // empty: the dialog's own title
    CString filter;
    CString defaultExtension;   // ".pvb"; appended to a typed name without one
    CString initialName;    // file name or path shown first
    bool overwritePrompt = true;
};

enum class PrintDialogKind { Print, Setup };

class IUserPrompt {
public:
    // Modes of the warnings list, as the warnings report uses them.
    static constexpr int kErrorsMode = 100;
    static constexpr int kWarningsMode = 200;

    virtual ~IUserPrompt() = default;

    // A message box: style is the buttons and icon (pvn::MB_*), defaultButton the
    // answer (pvn::ID*) that Enter gives, 0 for the first button. An empty caption
    // means the program's title. Returns the answer (pvn::ID*).
    virtual int Ask(const CString& text, UINT style, int defaultButton = 0, const CString& caption = {}) = 0;
    // A question about something that may change while the box is open (a running
    // drive stops): the box asks `first`; while it is open, follow() gives the
    // question as it stands now, and the box changes its text, icon and buttons to
    // it. The answer (pvn::ID*) is to the question shown last, which `asked`
    // receives. The default asks the question follow() gives now, once.
    struct Question {
        CString text;
        UINT style = 0;
        int defaultButton = 0;
        bool operator==(const Question&) const = default;
    };
    using Follow = std::function<std::optional<Question>()>;
    virtual int AskFollowing(const Question& first, const Follow& follow, Question& asked) {
        std::optional<Question> now = follow ? follow() : std::nullopt;
        asked = now ? *now : first;
        return Ask(asked.text, asked.style, asked.defaultButton);
    }
    // A message that needs no answer about something that may change while it
    // is shown (a Stop not confirmed, then the drive seen stopped): it shows
    // `first`; while it is shown, follow() gives the message as it stands now
    // (the text and icon change to it), or none, which closes it. The default
    // shows `first` once.
    virtual void TellFollowing(const Question& first, const Follow& follow) {
        (void)follow;
        Ask(first.text, first.style, first.defaultButton);
    }
    // A message with an OK button.
    void Tell(const CString& text, UINT icon = 0, const CString& caption = {}) {
        Ask(text, pvn::MB_OK | icon, 0, caption);
    }
    // The collected errors (mode 100) or warnings (mode 200), one entry per text.
    virtual void ShowWarnings(const CStringArray& lines, int mode) = 0;
    // A file name to open or save; none when the user cancelled.
    virtual std::optional<CString> ChooseFile(const FileChoice& choice) = 0;
    // The printer dialog (or print set-up) on the printer; false when cancelled.
    virtual bool ChoosePrinter(QPrinter& printer, PrintDialogKind kind) = 0;
    // A dialog of the program's own, run modally; QDialog::Accepted or Rejected.
    // The program runs its event loop; tests answer from a script.
    virtual int RunModal(QDialog& dialog) = 0;
};
