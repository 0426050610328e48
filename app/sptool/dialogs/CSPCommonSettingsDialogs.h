#pragma once
// The eleven common-settings dialogs as the tool's frame holds them: one object of
// each for the frame's whole life, all given the frame's drive, opened by their
// menu commands ("Common Settings" menu, 32879 to 32888 and 59147) and asked for
// their parameters by the transfer and print commands, also when never opened.
#include <array>
#include <memory>
#include <optional>
#include <span>

#include "CSPCommonSettingsDlg.h"
#include "CSPTransferAll.h"
#include "ISPDialogParameters.h"
#include "SPToolState.h"

class IPrintPrompt;

class CSPCommonSettingsDialogs : public ISPDialogParameters {
public:
    // A dialog with its menu command, in the menu's order.
    struct Entry {
        SPCommonDialog dialog;
        UINT command;
    };
    static constexpr UINT kPositionCountersCommand = 59147;
    static std::span<const Entry> Entries();
    // The dialog a command opens; none for any other command.
    static std::optional<SPCommonDialog> DialogForCommand(UINT command);
    // The menu's enable rule: the position counters only in the extended layout
    // of the tool's programme.
    bool IsCommandEnabled(UINT command) const;

    // Every dialog asks the tool's state whenever it binds or stores a value.
    CSPCommonSettingsDialogs(const SPToolState& tool, ISPPrompt& prompt);
    ~CSPCommonSettingsDialogs() override;

    // Gives every dialog the drive.
    void SetTarget(CTarget* target);
    // The drive goes: every dialog lets its parameters go (CSPCommonSettingsDlg::LetGo).
    void Abandon();
    CSPCommonSettingsDlg& Get(SPCommonDialog dialog);
    // Runs the command's dialog modally; false for a command of no dialog.
    bool OnCommand(UINT command, QWidget* parent);
    // Appends the dialog's parameters (the frame's part of the transfer commands).
    void CollectParameters(SPCommonDialog dialog, CSPParameterList& list) override;
    bool IsExtendedLayout() const override { return m_tool.Shape().IsExtendedLayout(); }
    // The box every dialog shows while it reads the structure again.
    void SetPleaseWait(ISPPleaseWait* box);
    // "Print Common Settings...": the choice of dialogs, then the printing of their
    // parameters (printPrompt null: the program's). The print job's result, -1 when
    // nothing was printed.
    int OnPrintCommonSettings(QWidget* parent, IPrintPrompt* printPrompt = nullptr);

private:
    const SPToolState& m_tool;
    ISPPrompt& m_prompt;
    CTarget* m_target = nullptr;
    static constexpr std::size_t kCount = 11;
    std::array<std::unique_ptr<CSPCommonSettingsDlg>, kCount> m_dialogs;
};
