#pragma once
// The program's prompt service while a drive outage is being dealt with: once
// the reconnection window is open, a box that does nothing but report
// operations which met the drive not answering is not shown (the reconnection
// says the drive went, once); every question and every other box passes
// through, a report that names the user's values among such failures too, and
// so do all boxes while no reconnection runs. The other operations stay the
// inner prompt's.
#include <functional>
#include <memory>

#include "IUserPrompt.h"

class COutageQuietPrompt : public IUserPrompt {
public:
    using QuietFunction = std::function<bool()>;

    // quiet: true while the reports of a drive not answering are left out.
    COutageQuietPrompt(std::unique_ptr<IUserPrompt> inner, QuietFunction quiet);

    // True for a text each of whose lines reports an operation that met the
    // drive not answering (time-out, garbled answers on every attempt, the port
    // failing); false when any line says something else.
    static bool ReportsDriveNotAnswering(const CString& text);
    // True for a text that reports an operation which met the drive not
    // answering (in any of its lines, after what it names) once the drive has
    // answered again: the fault it reports has cleared. For a report that
    // waited for its turn (one from a status or watchdog thread).
    static bool ReportsClearedFault(const CString& text);

    int Ask(const CString& text, UINT style, int defaultButton = 0, const CString& caption = {}) override;
    int AskFollowing(const Question& first, const Follow& follow, Question& asked) override {
        return m_inner->AskFollowing(first, follow, asked);
    }
    void TellFollowing(const Question& first, const Follow& follow) override { m_inner->TellFollowing(first, follow); }
    void ShowWarnings(const CStringArray& lines, int mode) override;
    std::optional<CString> ChooseFile(const FileChoice& choice) override;
    bool ChoosePrinter(QPrinter& printer, PrintDialogKind kind) override;
    int RunModal(QDialog& dialog) override;

    // Boxes and warnings lines left out since the start.
    int LeftOut() const { return m_leftOut; }

private:
    bool Quiet() const { return m_quiet && m_quiet(); }

    std::unique_ptr<IUserPrompt> m_inner;
    QuietFunction m_quiet;
    int m_leftOut = 0;
};
