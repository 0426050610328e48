#pragma once
// What every plug-in's host tests share to show that a list whose read failed
// writes nothing: the lists of the page on show, the reads of one parameter
// made to fail on its simulated drive, the values the drive held when they
// began to fail, and the page's buttons worked as a user would while they fail.
// A write after that is either the value the drive held or the user's choice;
// here the user chooses nothing, so every write must be a value the drive held,
// and the failed list itself is never written.
#include <algorithm>
#include <functional>
#include <utility>
#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QString>
#include <QWidget>

#include "CSAPDriveModel.h"
#include "CSimulatedDrive.h"
#include "CTarget.h"
#include "CWizardHost.h"

namespace failedreads {

constexpr WORD kReadRefused = 0x9004;            // a SAP drive's status for a read it cannot answer
constexpr std::uint8_t kReadException = 4;       // a register drive's exception: device failure

// The parameters of the enabled lists ("value<number>") of the page on show,
// in the page's order.
inline std::vector<WORD> ListsOnPage(const CSheetDriver& sheet) {
    std::vector<WORD> numbers;
    QWidget* page = sheet.Page();
    if (!page) return numbers;
    for (QComboBox* list : page->findChildren<QComboBox*>()) {
        const QString name = list->objectName();
        bool number = false;
        const uint parameter = name.startsWith("value") ? name.mid(5).toUInt(&number) : 0;
        if (number && list->isEnabled() && list->count() > 0) numbers.push_back(static_cast<WORD>(parameter));
    }
    return numbers;
}

// Reads of the parameter on the drive at the node fail from now on, or answer again.
inline void FailReads(CWizardHost& host, WORD node, WORD parameter, bool fail) {
    if (CSAPDriveModel* sap = host.SapDrive(node)) {
        sap->RefuseReads(static_cast<BYTE>(parameter / 100), static_cast<BYTE>(parameter % 100),
                         fail ? kReadRefused : 0);
    } else if (CSimulatedDrive* drive = host.Simulator().Drive(node)) {
        drive->RefuseReads(parameter, fail ? kReadException : 0);
    }
}

// The value the drive at the node holds now, if it has the parameter.
inline std::optional<WORD> Held(CWizardHost& host, WORD node, WORD parameter) {
    if (CSAPDriveModel* sap = host.SapDrive(node)) {
        WORD value = 0;
        if (sap->ReadParameter(static_cast<BYTE>(parameter / 100), static_cast<BYTE>(parameter % 100), value))
            return value;
        return std::nullopt;
    }
    if (CSimulatedDrive* drive = host.Simulator().Drive(node)) return drive->Value(parameter);
    return std::nullopt;
}

// The values the drive at the node holds now, by parameter.
inline std::map<WORD, WORD> HeldValues(CWizardHost& host, WORD node) {
    std::map<WORD, WORD> held;
    for (WORD number = 100; number < 10000; ++number)
        if (const std::optional<WORD> value = Held(host, node, number)) held[number] = *value;
    return held;
}

// Puts the values back into the drive at the node, as its own change (nothing
// is recorded as written).
inline void PutBack(CWizardHost& host, WORD node, const std::map<WORD, WORD>& values) {
    CSAPDriveModel* sap = host.SapDrive(node);
    CSimulatedDrive* drive = host.Simulator().Drive(node);
    for (const auto& [number, value] : values) {
        if (Held(host, node, number) == value) continue;
        if (sap)
            sap->SetParameterValue(static_cast<BYTE>(number / 100), static_cast<BYTE>(number % 100), value);
        else if (drive)
            drive->SetValue(number, value);
    }
}

// A step before every press of a page button, with the button's name (to
// answer a dialog the press opens).
using BeforePress = std::function<void(CSheetDriver&, const char* button)>;

// Presses the button after the step.
inline bool Press(CSheetDriver& sheet, const char* button, const BeforePress& before) {
    if (before) before(sheet, button);
    return sheet.Press(button);
}

// What working a page with the reads of one list parameter failing did.
struct Outcome {
    int page = -1;
    WORD parameter = 0;
    QString shown;                        // the list's entry after the failed read
    std::map<WORD, WORD> held;            // the drive's values when the reads began to fail
    std::vector<CRecordedWrite> writes;   // the writes the drive received since
};

// The page on show was loaded with the reads of the list's parameter failing;
// they answer again now. Next, Back and Apply are pressed while the page stays
// (Next is Finish on the last page): their writes are the outcome's.
inline Outcome WorkPageWithFailedRead(CWizardHost& host, WORD node, CSheetDriver& sheet, WORD parameter,
                                      const BeforePress& before = {}) {
    Outcome outcome;
    outcome.page = sheet.ActivePage();
    outcome.parameter = parameter;
    outcome.held = HeldValues(host, node);
    const QByteArray name = "value" + QByteArray::number(parameter);
    outcome.shown = sheet.Text(name.constData());
    const std::size_t earlier = host.Writes().size();
    for (const char* button : {"nextButton", "backButton", "applyButton"}) {
        if (!sheet.IsOpen() || sheet.ActivePage() != outcome.page) break;
        Press(sheet, button, before);
    }
    const std::vector<CRecordedWrite> writes = host.Writes();
    outcome.writes.assign(writes.begin() + static_cast<std::ptrdiff_t>(std::min(earlier, writes.size())), writes.end());
    return outcome;
}

// The writes nobody chose: of the failed list's parameter, and of a value the
// drive did not hold. One line each; none when all is well.
inline std::vector<std::string> Unchosen(const Outcome& outcome) {
    std::vector<std::string> lines;
    for (const CRecordedWrite& write : outcome.writes) {
        const auto held = outcome.held.find(write.parameter);
        const bool wasHeld = held != outcome.held.end() && held->second == write.value;
        if (write.parameter != outcome.parameter && wasHeld) continue;
        std::ostringstream line;
        line << "page " << outcome.page << ", read of " << outcome.parameter << " failed: wrote " << write.parameter
             << " = " << write.value;
        if (held != outcome.held.end()) line << " (held " << held->second << ")";
        lines.push_back(line.str());
    }
    return lines;
}

// The pages of the guided run and the lists each shows, Next pressed on every
// page; the table the failed reads are tried on.
using PageLists = std::vector<std::pair<int, std::vector<WORD>>>;

// One of several shares of a table's lists: every parts-th list from the
// part-th on, so that each share reaches pages early and late in the run.
// Each share of a long walk runs as a test of its own (in a process of its
// own, beside the others), so that none takes minutes on a busy machine.
struct Share {
    std::size_t part = 0;
    std::size_t parts = 1;
};

inline void StartGuidedRun(CSheetDriver& sheet) {
    sheet.SetChecked("startUpAssistant");
    sheet.Press("proceedButton");
}

// The drive holds its values as before afterwards (the run's answers may have
// changed what routes it).
inline PageLists GuidedRunLists(CWizardHost& host, CTarget& drive, WORD node, const BeforePress& before = {}) {
    PageLists table;
    const std::map<WORD, WORD> started = HeldValues(host, node);
    host.RunWizard(drive, [&](CSheetDriver& sheet) {
        StartGuidedRun(sheet);
        while (sheet.IsOpen() && table.size() < 30) {
            table.emplace_back(sheet.ActivePage(), ListsOnPage(sheet));
            if (!Press(sheet, "nextButton", before) || (sheet.IsOpen() && sheet.ActivePage() == table.back().first))
                break;
        }
        if (sheet.IsOpen()) sheet.Press("cancelButton");
    });
    PutBack(host, node, started);
    return table;
}

// The table a share walks. The first share takes the guided run's lists as the
// run shows them and compares them with the expected table; the others walk the
// expected table: each share runs in a process of its own, and the guided run
// costs as much as a few of its cases.
inline PageLists TableOfShare(CWizardHost& host, CTarget& drive, WORD node, const PageLists& expected,
                              const Share& share, const BeforePress& before = {}) {
    if (share.part != 0) return expected;
    PageLists table = GuidedRunLists(host, drive, node, before);
    EXPECT_EQ(expected, table);
    return table;
}

// For every list of every page of the guided run in turn: the run goes to the
// page before it, the list's reads fail while the page is opened, and the
// page's buttons are worked; the drive's values are put back after each. The lines of what went wrong (a list showing an
// entry after its read failed, a page not reached, writes nobody chose); none
// when all is well.
// A question the failed page asks is answered by the step given for it, so that
// no write follows from an answer the user gave.
// With a share, only its lists are tried.
inline std::vector<std::string> TryEveryList(CWizardHost& host, CTarget& drive, WORD node, const PageLists& table,
                                             const BeforePress& before = {}, const BeforePress& onFailedPage = {},
                                             const Share& share = {}) {
    std::vector<std::string> problems;
    const std::map<WORD, WORD> started = HeldValues(host, node);
    // Each case makes the wizard anew, but the plug-in stays loaded from one to
    // the next: loading it again and binding its symbols anew took a fiftieth
    // of a case under the sanitizers. The plug-ins keep nothing of a run in
    // their own variables (the prompt a host sets is set for each run).
    const pvn::SharedLibrary plugin = host.KeepWizardLoaded(drive);
    std::size_t listNumber = 0;
    for (std::size_t row = 0; row < table.size(); ++row) {
        const int page = table[row].first;
        const int previous = row == 0 ? 0 : table[row - 1].first;
        for (const WORD parameter : table[row].second) {
            if (listNumber++ % share.parts != share.part) continue;
            Outcome outcome;
            host.Prompt().Clear();
            bool reached = false;
            int stoppedOn = -1;
            host.RunWizard(drive, [&](CSheetDriver& sheet) {
                // The pages before the page before the failed one show what the
                // guided run showed, and painted: they are walked unpainted,
                // which takes a fifth of a walk's time under the sanitizers.
                // The page the run stops on, and the failed page, paint.
                sheet.Sheet()->setUpdatesEnabled(false);
                if (previous != 0) StartGuidedRun(sheet);
                for (int steps = 0; steps < 30 && sheet.IsOpen() && sheet.ActivePage() != previous; ++steps)
                    if (!Press(sheet, "nextButton", before)) break;
                if (sheet.IsOpen()) sheet.Sheet()->setUpdatesEnabled(true);
                FailReads(host, node, parameter, true);
                if (previous == 0)
                    StartGuidedRun(sheet);
                else if (sheet.ActivePage() == previous)
                    Press(sheet, "nextButton", before);
                FailReads(host, node, parameter, false);
                reached = sheet.IsOpen() && sheet.ActivePage() == page;
                if (reached)
                    outcome = WorkPageWithFailedRead(host, node, sheet, parameter, onFailedPage ? onFailedPage : before);
                else
                    stoppedOn = sheet.ActivePage();
                if (sheet.IsOpen()) sheet.Press("cancelButton");
            });
            // Each case starts from the drive's values and its tree read afresh:
            // a failed read may leave the tree with less than the drive holds
            // (a value list without the entry of the value it had).
            PutBack(host, node, started);
            drive.ReidentifyDrive();
            std::ostringstream where;
            where << "page " << page << ", read of " << parameter << " failed: ";
            if (!reached) {
                // Every text told on the way (once each in a row), so that what
                // stopped the run shows, not only its last refusal.
                std::string told, last;
                for (const CString& text : host.Prompt().Texts()) {
                    if (text.ToUtf8() == last) continue;
                    last = text.ToUtf8();
                    told += ", told \"" + last + "\"";
                }
                problems.push_back(where.str() + "run stopped on page " + std::to_string(stoppedOn) + told);
            }
            if (!outcome.shown.isEmpty()) problems.push_back(where.str() + "shows " + outcome.shown.toStdString());
            for (const std::string& line : Unchosen(outcome)) problems.push_back(line);
        }
    }
    return problems;
}

} // namespace failedreads
