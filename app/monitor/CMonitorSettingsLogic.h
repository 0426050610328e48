#pragma once
// The Monitoring Settings dialog's rules, without its window: which signals are
// monitored, their coefficients and stop behaviour, the shared interval and
// amount of samples and the chart's axes; the stored signal records
// (MonitorSignal%d) and the drive's monitors they turn into. The dialog edits
// working copies of monitors and touches the drive's monitors only on OK.
//
// OK stops a drive monitor before it removes or rewrites it, so no sampling
// thread is in a receiver the dialog detaches or a monitor it changes; a
// rewritten monitor keeps the time it had reached.
#include <functional>
#include <memory>
#include <vector>

#include "CString.h"
#include "MonitorSettingsForm.h"
#include "WinTypes.h"

class CAppSettings;
class CDriveMonitor;
class CMonitorSignal;
class CParameter;
class CParameterGroup;
class CParameterSet;
class CTarget;
class IMonitorSettingsView;
class IMonitorSignalChooser;
class IUserPrompt;

class CMonitorSettingsLogic {
public:
    static constexpr int kMaxYLimit = 200000;
    static constexpr int kMinYLimit = -200000;
    static constexpr int kAutoMaximumStart = 2000;
    static constexpr int kAutoMinimumStart = 1;
    static constexpr int kDefaultXAxisLength = 20;
    // A day: the chart's time labels and its right edge text fit at every
    // window size; a longer one would cut them.
    static constexpr int kMaxXAxisLength = 86400;
    static constexpr int kStopValueDecimals = 4;

    CMonitorSettingsLogic(CAppSettings& settings, IUserPrompt& prompt);
    ~CMonitorSettingsLogic();
    CMonitorSettingsLogic(const CMonitorSettingsLogic&) = delete;
    CMonitorSettingsLogic& operator=(const CMonitorSettingsLogic&) = delete;

    void SetTarget(CTarget* target);
    void SetMonitorView(IMonitorSettingsView* view) { m_view = view; }
    void SetSignalChooser(IMonitorSignalChooser* chooser) { m_chooser = chooser; }
    // Creates a parameter group's children on first use; by default the group's own.
    void SetGroupInitializer(std::function<void(CParameterGroup*)> initializer);
    CTarget* GetTarget() const { return m_target; }

    // Opening: false without a drive (nothing is filled).
    bool OnInitDialog(MonitorSettingsForm& form);
    void OnSelectSignals(MonitorSettingsForm& form);
    // The user picked entry `picked` of the signal list.
    void OnSignalChanged(MonitorSettingsForm& form, int picked);
    void OnStopManually(MonitorSettingsForm& form);
    void OnStopAfterConditions(MonitorSettingsForm& form);
    void OnManualCoefficient(MonitorSettingsForm& form);
    void OnAutoCoefficient(MonitorSettingsForm& form);
    void OnManualYAxis(MonitorSettingsForm& form);
    void OnAutoYAxis(MonitorSettingsForm& form);
    // True when the dialog ends with OK.
    bool OnOK(MonitorSettingsForm& form);
    void OnCancel();

    // The working monitor of a signal-list entry (tests look at it).
    CDriveMonitor* WorkingMonitor(int entry) const;

    // The rules in plain functions.
    // "1.234" with two decimals allowed: the character typed before the caret is
    // refused and the text and caret are put back; any other text stays.
    struct TypedText {
        CString text;
        int caret = 0;
    };
    static TypedText FilterTypedCharacter(const CString& text, int caret, wchar_t decimalSeparator, int decimals);
    // A whole number as the dialog reads its edits: leading digits after an
    // optional sign, 0 for none.
    static int ReadWholeNumber(const CString& text);
    // A decimal number with "," read as "." and nothing else in the text but
    // blanks around it; false for anything else ("", "-", "1.2.3", "1x").
    static bool ReadNumber(const CString& text, double& value);
    // A whole number, an optional sign and digits with blanks around them; false
    // for anything else. Beyond the int range it stops at its ends.
    static bool ReadWhole(const CString& text, int& value);
    // The X-axis length in seconds: a whole number from 1 to kMaxXAxisLength;
    // false for anything else, a fraction and a longer length among them (never
    // cut to fit).
    static bool ReadXAxisLength(const CString& text, int& seconds);
    // The coefficient that brings a signal's maximum m to the axis maximum M.
    static double AutoCoefficient(int axisMaximum, double signalMaximum);
    // The y axis that shows every signal's range (maximum, minimum) times its coefficient.
    struct Range {
        double maximum;
        double minimum;
        double scale;
    };
    static void AutoYLimits(const std::vector<Range>& signalList, int& maximum, int& minimum);
    // A stored record turned into a drive monitor, and the record of a monitor.
    static void RecordToMonitor(const CMonitorSignal& record, CDriveMonitor& monitor);
    static void CopyMonitorSettings(CDriveMonitor& source, CDriveMonitor& target);

private:
    struct Entry {
        CString text;
        std::unique_ptr<CDriveMonitor> working;
    };

    void TurnRecordsIntoMonitors();
    void BuildSelection(MonitorSettingsForm& form, bool takeIntervalAndAmount);
    CParameter* FindSignalParameter(WORD reg);
    CString EntryText(CParameter& parameter);
    void FillSignalList(MonitorSettingsForm& form);
    void SetupFromParameter(CParameter& parameter, CDriveMonitor& monitor);
    bool HasEntryFor(const CString& text) const;
    void ShowSettings(MonitorSettingsForm& form, int entry);
    void StoreShownSettings(MonitorSettingsForm& form, int next, int holder);
    void SaveSignals(MonitorSettingsForm& form);
    CMonitorSignal RecordOf(CDriveMonitor& monitor, int visibleMaxY, int visibleMinY, int xAxisLength, bool pointMarks,
                            bool autoCoefficient, bool largeDrive) const;
    void ApplyCoefficientRadios(MonitorSettingsForm& form);
    void ApplyAutoCoefficients(MonitorSettingsForm& form);
    // The limits Auto Y-axis stands for (AutoYLimits over the working monitors).
    void AutomaticYLimits(int& maximum, int& minimum) const;
    // The automatic limits typed into the Y-axis edits.
    void FillYLimitsAutomatically(MonitorSettingsForm& form) const;
    // The Y-axis limits and X-axis length that go into the records when the
    // chosen list is stored before OK: the typed ones where usable.
    void ChartSettingsToStore(const MonitorSettingsForm& form, int& maxY, int& minY, int& xAxisLength) const;
    // The coefficient and stop value shown for the entry `holder` can be taken;
    // otherwise the user is told which and of what signal.
    bool CheckShownSettings(MonitorSettingsForm& form, int holder);
    // The Y-axis limits of OK, told about as the checks say; false when refused.
    bool ReadYLimitsForOK(MonitorSettingsForm& form, int& maximum, int& minimum);
    void WriteAutoCoefficientFlag(bool automatic);
    // The coefficient radios and stored flag for automatic or manual coefficients.
    void ChooseCoefficient(MonitorSettingsForm& form, bool automatic);
    // The typed Y-axis maximum; false (told) when negative, false (not told:
    // OK tells it with the minimum) when no whole number.
    bool ReadMaxY(MonitorSettingsForm& form, int& maximum);
    static void FocusFirst(MonitorSettingsForm& form, MonitorSettingsForm::Field field);
    bool ReadInRange(MonitorSettingsForm& form, const CString& text, int minimum, int maximum, UINT name,
                     MonitorSettingsForm::Field field, int& value);
    bool RecordZeroIsAuto();
    void SetDefaultIntervalAndAmount(MonitorSettingsForm& form);

    CAppSettings& m_settings;
    IUserPrompt& m_prompt;
    IMonitorSettingsView* m_view = nullptr;
    IMonitorSignalChooser* m_chooser = nullptr;
    std::function<void(CParameterGroup*)> m_initializer;
    CTarget* m_target = nullptr;
    CParameterSet* m_root = nullptr;
    int m_current = -1;
    std::vector<CParameter*> m_selection;   // the chosen signals, borrowed from the drive's tree
    std::vector<Entry> m_entries;           // the signal list's entries, in list order
    // The typed Y-axis limits, kept while Auto Y-axis leaves the edits empty.
    CString m_manualMaxY;
    CString m_manualMinY;
};
