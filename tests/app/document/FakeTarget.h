#pragma once
// A drive for the rules of the drive commands and the wizard launch, without a
// bus: it answers its properties from fields a test sets, keeps its control place
// as a drive does (local after SetLocalMode, remote after SetRemoteMode), carries
// out Start, the direction and the reset unless it ignores commands (a drive
// under its remote control), and writes every action it takes into a log shared
// with the test's other fakes.
#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "CDriveInfo.h"
#include "CString.h"
#include "CTarget.h"

namespace fake {

using Log = std::vector<std::string>;

// The log's entries in one line, for failure messages and comparisons.
inline std::string Joined(const Log& log) {
    std::string text;
    for (const std::string& entry : log) text += (text.empty() ? "" : ", ") + entry;
    return text;
}

class Target : public CTarget {
public:
    // type 1 AC, 2 DC; model as the identification reports it.
    Target(Log& log, int type = 1, WORD model = 612)
        : m_log(log), m_info(std::make_unique<CDriveInfo>(CString(), type, model, CString(L"MVR612"))) {}

    bool hvac = false;
    bool sap = false;
    bool large = false;
    bool local = false;
    bool running = false;
    bool reverse = false;
    bool fault = false;
    bool ignoresCommands = false;   // Start, the direction and the reset do nothing
    bool statusReads = true;        // UpdateDriveStatus succeeds
    bool stepRefused = false;
    std::int32_t reference = 0;
    CString wizardCheck;       // CheckCommissionWizard's text
    int wizardResult = 0;
    CString wizardError;       // LoadCommissionWizard's text
    const char* wizardLocale = nullptr;   // the plug-in leaves this locale behind
    int wizardChecks = 0;
    double stepReference = 0.0;
    std::int32_t stepDuration = 0;
    CString unit;
    double referenceMinimum = 0.0;
    double referenceMaximum = 0.0;
    int referenceResolution = 0;

    CString GetDriveParameterPath() override { return CString(); }
    CDriveInfo* GetDriveInfo() override { return m_info.get(); }
    void AddDriveListener(IDriveLostListener* listener) override {
        m_log.push_back(listener ? "lost listener" : "no lost listener");
    }
    bool IsMVKOrMVR275Drive() override { return hvac; }
    bool IsSAPDrive() override { return sap; }
    bool IsLargeDrive() override { return large; }
    bool IsLocal() override { return local; }
    bool IsRemote() override { return !local; }
    bool IsRunning() override { return running; }
    bool IsReverse() override { return reverse; }
    bool IsFault() override { return fault; }
    std::int32_t GetReference() override { return reference; }

    bool SetLocalMode() override { return Act("SetLocalMode", local = true); }
    bool SetRemoteMode() override { return Act("SetRemoteMode", !(local = false)); }
    void Start() override { Act("Start", running = running || !ignoresCommands); }
    void Stop() override { Act("Stop"); }
    void Reset() override { Act("Reset", fault = fault && ignoresCommands); }
    void Forward() override { Act("Forward", reverse = reverse && ignoresCommands); }
    void Reverse() override { Act("Reverse", reverse = reverse || !ignoresCommands); }
    bool OpenContactor() override { return Act("OpenContactor"); }
    bool CloseContactor() override { return Act("CloseContactor"); }
    bool UpdateDriveStatus() override { return Act("UpdateDriveStatus", statusReads); }
    void UploadReference() override { Act("UploadReference"); }
    void SetReference(WORD raw) override { Act("SetReference " + std::to_string(raw)); }
    void SetReferenceStringValue(CString text) override { Act("SetReferenceStringValue " + text.ToUtf8()); }
    bool RunStepFunction() override { return Act("RunStepFunction", !stepRefused); }
    double GetStepReference() override { return stepReference; }
    std::int32_t GetStepDuration() override { return stepDuration; }
    CString GetReferenceUnit() override { return unit; }
    double GetReferenceMin() override { return referenceMinimum; }
    double GetReferenceMax() override { return referenceMaximum; }
    int GetReferenceResolution() override { return referenceResolution; }
    void SetStepReference(double value) override {
        Act("SetStepReference " + CString::FormatC(L"%g", value).ToUtf8());
        stepReference = value;
    }
    void SetStepDuration(std::int32_t value) override {
        Act("SetStepDuration " + std::to_string(value));
        stepDuration = value;
    }
    CString CheckCommissionWizard() override {
        ++wizardChecks;
        return wizardCheck;
    }
    CString LoadCommissionWizard(int& result) override {
        Act("LoadCommissionWizard");
        if (wizardLocale) std::setlocale(LC_ALL, wizardLocale);
        result = wizardResult;
        return wizardError;
    }

private:
    bool Act(const std::string& what, bool result = true) {
        m_log.push_back(what);
        return result;
    }

    Log& m_log;
    std::unique_ptr<CDriveInfo> m_info;
};

} // namespace fake
