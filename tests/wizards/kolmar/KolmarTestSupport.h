/*
 * Lets the wizard pages run without a drive or a real window: registers live in a map, a window is
 * a vector of plain state, and the texts come from the source tree. A test fills the register
 * values, builds a page on the bench's services, and lets Open hand it the drive and the window
 * and run its first pass. Whatever the page then does goes through CDcDrive or the register
 * interface into FakeRegisters, which logs each transfer and moves the drive's status bits. Window
 * effects land in FakeControls and messages in the scripted prompt, where the test reads them
 * back.
 */
#pragma once
// Stand-ins for the DC drive wizard's rules: registers with a small DC drive
// behind them (the control word switches ON, ready and running), a page window
// of plain state, and the plug-in's texts read from the source tree.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "CDcDrive.h"
#include "CDialogTemplate.h"
#include "CPageServices.h"
#include "CScriptedPrompt.h"
#include "CWizardStringTable.h"
#include "IDialogControls.h"
#include "IRegisterAccess.h"
#include "WizardQt.h"

namespace kolmar_test {

using namespace pvn::kolmar;

// Drive registers in memory. Writes to the control word 81 act as a DC drive's
// would; registers listed as failing answer with a status.
class FakeRegisters : public IRegisterAccess {
public:
    static constexpr WORD kFailure = 7;

    // A register that was not set up reads as 0, because operator[] inserts it. A failing one is
    // still logged, but value is left as the caller had it.
    WORD Read(WORD reg, WORD& value) override {
        reads.push_back(reg);
        if (failing.count(reg)) return kFailure;
        value = values[reg];
        return 0;
    }
    // The attempt is logged before the failure check, so a refused write shows up in WritesTo
    // while the stored value and the drive's status stay unchanged.
    WORD Write(WORD reg, WORD value) override {
        writes.push_back({reg, value});
        if (failing.count(reg)) return kFailure;
        values[reg] = value;
        if (reg == CDcDrive::kControlRegister) Control(value);
        return 0;
    }
    int ReadsOf(WORD reg) const {
        int count = 0;
        for (const WORD read : reads) count += read == reg;
        return count;
    }
    std::vector<WORD> WritesTo(WORD reg) const {
        std::vector<WORD> found;
        for (const auto& [written, value] : writes)
            if (written == reg) found.push_back(value);
        return found;
    }
    // Forgets only the logs. Register values and the failing set stay, so a test can clear after
    // its setup and still work with the same drive state.
    void Clear() {
        reads.clear();
        writes.clear();
    }

    std::map<WORD, WORD> values;
    std::set<WORD> failing;
    std::vector<WORD> reads;
    std::vector<std::pair<WORD, WORD>> writes;

private:
    // Ready is set before Start is looked at, so one word carrying both bits starts the drive.
    // Stop comes last and wins over Start in the same word. Nothing here clears On or Ready, so
    // both outlast a stop.
    void Control(WORD command) {
        WORD& status = values[CDcDrive::kStatusRegister];
        if (command & CDcDrive::kCommandOn) status |= CDcDrive::kStatusOn;
        if (command & CDcDrive::kCommandEnableRun) status |= CDcDrive::kStatusReady;
        if ((command & CDcDrive::kCommandStart) && (status & CDcDrive::kStatusReady)) status |= CDcDrive::kStatusRunning;
        if (command & CDcDrive::kCommandStop) status &= static_cast<WORD>(~CDcDrive::kStatusRunning);
    }
};

// A page window of plain state, made from the page's layout and texts.
class FakeControls : public IDialogControls {
public:
    struct Control {
        CString text;
        bool enabled = true;
        bool checked = false;
        int selection = -1;
        int count = 0;
        int scroll = 0;
        int scrollMaximum = 0;
        bool bold = false;
        long textColor = -1;
        long background = -1;
    };

    // States are stored in the order of layout.controls, so a position in the layout is also an
    // index into m_controls. A list's text holds one entry per line: "a\nb" gives a count of 2.
    // Empty text needs its own case because splitting it would still give one piece.
    FakeControls(const CDialogTemplate& layout, const CWizardStringTable& texts) : m_layout(layout) {
        for (const CControlTemplate& control : layout.controls) {
            Control state;
            state.text = texts.TemplateText(static_cast<UINT>(layout.id), control.Key());
            if (control.kind == ControlKind::kDropDownList) {
                state.count = state.text.IsEmpty() ? 0 : static_cast<int>(ToQString(state.text).split('\n').size());
                state.text = CString();
            }
            m_controls.push_back(state);
        }
    }

    Control& operator[](int id) { return m_controls.at(static_cast<std::size_t>(m_layout.PositionOf(id))); }
    Control& Named(const char* name) {
        for (std::size_t p = 0; p < m_layout.controls.size(); ++p)
            if (m_layout.controls[p].name && std::string(m_layout.controls[p].name) == name) return m_controls[p];
        // Indexes one past the end on purpose: at() throws, so a misspelled name fails the test
        // instead of handing out some other control.
        return m_controls.at(m_controls.size());
    }
    std::string Text(int id) { return (*this)[id].text.ToUtf8(); }
    void Type(int id, const char* text) { (*this)[id].text = CString::FromUtf8(text); }

    CString GetText(int p) const override { return At(p).text; }
    void SetText(int p, const CString& text) override { At(p).text = text; }
    bool IsEnabled(int p) const override { return At(p).enabled; }
    void SetEnabled(int p, bool enabled) override { At(p).enabled = enabled; }
    bool IsChecked(int p) const override { return At(p).checked; }
    void SetChecked(int p, bool checked) override { At(p).checked = checked; }
    int GetCurSel(int p) const override { return At(p).selection; }
    // An index without an entry becomes "no selection": with a count of 2, index 2 gives -1.
    void SetCurSel(int p, int index) override { At(p).selection = index >= 0 && index < At(p).count ? index : -1; }
    int GetCount(int p) const override { return At(p).count; }
    // Entries are only counted, not kept, so the index to delete does not matter here.
    void DeleteString(int p, int) override { --At(p).count; }
    int GetScrollPos(int p) const override { return At(p).scroll; }
    void SetScrollPos(int p, int value) override { At(p).scroll = value; }
    void SetScrollRange(int p, int, int maximum) override { At(p).scrollMaximum = maximum; }
    void FocusAndSelect(int p) override { focused = p; }
    int ClientHeight(int) const override { return 20; }
    bool SetBoldFont(int p, int) override { return At(p).bold = true; }
    void SetColors(int p, long text, long background) override {
        At(p).textColor = text;
        At(p).background = background;
    }
    // Records the interval only. No tick arrives by itself; tests call the page's OnTimer.
    bool StartTimer(int milliseconds) override {
        timerMilliseconds = milliseconds;
        return true;
    }
    void KillTimer() override { timerMilliseconds = 0; }
    void EndDialog(int code) override { endCode = code; }

    int focused = -1;
    int timerMilliseconds = 0;
    int endCode = 0;

private:
    // The const getters and the setters share this access. Dropping const is well defined as long
    // as the FakeControls object itself is not const.
    Control& At(int p) const { return const_cast<Control&>(m_controls.at(static_cast<std::size_t>(p))); }

    // Held by reference, so the layout must outlive the window.
    const CDialogTemplate& m_layout;
    std::vector<Control> m_controls;
};

// The plug-in's English texts as the plug-in carries them: its messages and its pages.
inline const CWizardStringTable& Texts() {
    // Parsed once, on the first call. A file that cannot be opened or parsed is therefore reported
    // only in the test that happens to make that call.
    static const CWizardStringTable texts = [] {
        CWizardStringTable table;
        for (const char* name : {"WZ_4417K.eng.txt", "WZ_4417K.pages.txt"}) {
            QFile file(QString(PVN_SOURCE_DIR) + "/wizards/kolmar/texts/" + name);
            CString error;
            if (!file.open(QIODevice::ReadOnly) ||
                !table.Parse(file.readAll().toStdString(), CString::FromUtf8(name), error))
                ADD_FAILURE() << "texts: " << error.ToUtf8();
        }
        return table;
    }();
    return texts;
}

// The texts of the messages the prompt showed.
inline std::vector<std::string> MessagesOf(const CScriptedPrompt& prompt) {
    std::vector<std::string> texts;
    for (const CPromptRecord& record : prompt.Records()) texts.push_back(record.text.ToUtf8());
    return texts;
}

// Everything a page needs around it: registers, drive, prompt, services.
struct PageBench {
    explicit PageBench(wchar_t decimalPoint = L'.')
        : drive(registers, CDcDrive::Timing{std::chrono::milliseconds(1), std::chrono::milliseconds(20)}),
          services{Texts(), prompt, L"WZ_4417K", decimalPoint, [this] { ++helpRequests; }} {}

    // Gives the page its drive and window and runs its first pass.
    template <typename Page>
    void Open(Page& page, FakeControls& controls) {
        // The drive and the window must be in place before OnInitDialog, whose first pass reads
        // registers and fills controls.
        page.SetDrive(&drive);
        page.Attach(&controls);
        page.OnInitDialog();
    }
    std::vector<std::string> Messages() const { return MessagesOf(prompt); }

    // Declaration order matters: drive is built on registers, and services on prompt. The help
    // handler captures this, so a bench must stay where it was built.
    FakeRegisters registers;
    CDcDrive drive;
    CScriptedPrompt prompt;
    CPageServices services;
    int helpRequests = 0;
};

} // namespace kolmar_test
