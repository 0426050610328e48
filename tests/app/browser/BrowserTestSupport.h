#pragma once
// What the browser's tests of its rules share: a drive whose parameters keep a
// "drive value" of their own and count their reads and writes (thread-safe,
// the refresh thread reads them), groups that read all their parameters at once
// and may hold their parameters back until they are read, the browser's
// services recorded instead of shown, and a fixture with the English texts and
// a document holding such a drive. Reads and writes that fail, and what they
// leave in the tree, are the real parameter classes' on the simulated drive:
// these stand-ins never fail.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AppTexts.h"
#include "CBrowserUi.h"
#include "CDriveDoc.h"
#include "CDriveInfo.h"
#include "CErrorStorage.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CTarget.h"
#include "CWarningsReportedDlg.h"
#include "GuiTestSupport.h"
#include "PrintCString.h"
#include "ScriptedPrompt.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace browsertest {

// A parameter whose drive value lives beside it.
class TestParameter : public CParameter {
public:
    struct Spec {
        const wchar_t* index = L"01";
        const wchar_t* name = L"PARAM";
        WORD reg = 101;
        int type = 1;
        double minimum = 0.0;
        double maximum = 100.0;
        int resolution = 1;
        const wchar_t* unit = L"";
        int dataType = CParameter::kUnsigned16;
        std::vector<CString> list = {};   // a value list when not empty
    };

    TestParameter(CParameterSet* parent, const Spec& spec)
        : CParameter(parent, spec.index, spec.name, spec.reg, spec.type, spec.minimum, spec.maximum, spec.resolution,
                     spec.unit, spec.dataType, CStringArray(spec.list.begin(), spec.list.end()),
                     spec.list.empty() ? 0 : 1) {}

    int DoUpload() override {
        ++uploads;
        SetDWValue(driveValue.load(), false);
        SetDriveDependent(false);
        return 1;
    }
    // The browser's rules without a drive (limits, lists, commands); the write
    // itself is tested with the real classes against the simulated drive.
    int DoDownload(bool) override {
        ++downloads;
        driveValue = GetDWValue();
        return 1;
    }

    std::atomic<int> uploads{0};
    std::atomic<int> downloads{0};
    std::atomic<DWORD> driveValue{0};
};

// A group that reads its parameters in one operation. A lazy group holds its
// parameters back until it is asked for them (as a drive that keeps its
// parameter structure does).
class TestGroup : public CParameterGroup {
public:
    TestGroup(CParameterSet* parent, const CString& name, const CString& index)
        : CParameterGroup(parent, name, index, 0, 0, false) {
        SetIsChildrenInitialized(true);
    }
    bool IsChildrenInitialized() override { return !lazy || ready; }
    const CParameterSetList* GetChildren() override {
        if (lazy && !ready) {
            ++creations;
            if (!readable) return nullptr;
            ready = true;
        }
        return &Children();
    }
    int DoUpload() override {
        ++reads;
        for (const auto& child : Children())
            if (auto* parameter = dynamic_cast<TestParameter*>(child.get())) {
                parameter->SetDWValue(parameter->driveValue.load(), false);
                parameter->SetDriveDependent(false);
            }
        return 1;
    }
    int DoDownload(bool) override {
        for (const auto& child : Children())
            if (!child->DoDownload(false)) return 0;
        return 1;
    }
    TestParameter* Add(const TestParameter::Spec& spec) {
        auto parameter = std::make_unique<TestParameter>(this, spec);
        TestParameter* raw = parameter.get();
        AddChild(std::move(parameter));
        return raw;
    }

    std::atomic<int> reads{0};
    std::atomic<int> creations{0};
    bool lazy = false;
    bool ready = false;
    bool readable = true;
};

class TestDrive : public CTarget {
public:
    TestDrive() : m_info(CString(), 1, 612, L"MVR612") { root.SetIsChildrenInitialized(true); }
    ~TestDrive() override = default;

    CString GetDriveParameterPath() override { return CString(); }
    CString GetDriveTypeName() override { return typeName; }
    bool GetParameterSet(CParameterSet*& set) override {
        set = &root;
        return true;
    }
    CDriveInfo* GetDriveInfo() override { return &m_info; }
    bool IsLocal() override { return local; }
    bool IsRemote() override { return !local; }
    bool IsMVKOrMVR275Drive() override { return hvac; }
    bool IsSAPDrive() override { return false; }
    bool IsLargeDrive() override { return false; }
    bool ReloadParameterStructure(bool&) override {
        ++structureReloads;
        return true;
    }
    void UploadReference() override {}
    void StopStatusUpdate() override { ++statusStops; }
    void StartStatusUpdate() override { ++statusStarts; }

    TestGroup* Group(const wchar_t* index, const wchar_t* name = nullptr) {
        auto group = std::make_unique<TestGroup>(&root, name ? CString(name) : CString(L"GROUP ") + index, index);
        TestGroup* raw = group.get();
        root.AddChild(std::move(group));
        return raw;
    }

    CParameterGroup root{this};
    CString typeName = L"MVR612";
    bool local = false;
    bool hvac = false;
    int structureReloads = 0;
    int statusStops = 0;
    int statusStarts = 0;

private:
    CDriveInfo m_info;
};

// The browser's services, recorded: the prompt is scripted, the reports go to
// it, wait boxes are remembered by their text.
class RecordingUi : public CBrowserUi {
public:
    RecordingUi() { Install(this); }
    ~RecordingUi() override { Install(nullptr); }

    IUserPrompt& Prompt() override { return prompt; }
    void ShowReportedErrors() override {
        if (CErrorStorage::IsWarning()) CWarningsReportedDlg::ReportStored(prompt, CWarningsReportedDlg::kWarningsMode);
        if (CErrorStorage::IsError()) CWarningsReportedDlg::ReportStored(prompt, CWarningsReportedDlg::kErrorsMode);
    }
    bool ConfirmAction(UINT id) override {
        asked.push_back(id);
        if (confirmations.empty()) return true;
        const bool answer = confirmations.front();
        confirmations.pop_front();
        return answer;
    }
    std::unique_ptr<Wait> ShowWaitBox(const CString& text) override {
        waitTexts.push_back(text);
        return std::make_unique<Wait>();
    }
    std::unique_ptr<Wait> WaitCursor() override { return std::make_unique<Wait>(); }
    void PostReidentify() override { ++reidentifications; }

    // The reports shown (each report's lines joined by "\n").
    std::vector<CString> Reports() const {
        std::vector<CString> reports;
        for (const auto& entry : prompt.Entries())
            if (entry.kind == ScriptedPrompt::Kind::Warnings) reports.push_back(entry.text);
        return reports;
    }

    ScriptedPrompt prompt;
    std::deque<bool> confirmations;
    std::vector<UINT> asked;
    std::vector<CString> waitTexts;
    int reidentifications = 0;
};

inline CString Text(UINT id) { return CString(AppTexts::Load(id)); }

// English texts, an empty error store, recorded services and a document that
// holds a test drive (the connection is the document's, offline).
class BrowserFixture : public ::testing::Test {
protected:
    BrowserFixture() : m_texts(guitest::English()) {
        CErrorStorage::ClearErrorArray();
        CErrorStorage::ClearWarningArray();
        auto drive = std::make_unique<TestDrive>();
        m_drive = drive.get();
        m_document.AdoptTarget(std::move(drive));
        m_document.SetConnectionBlocked(0);
        CParameterSet::SetOnline(false);
    }
    ~BrowserFixture() override {
        CErrorStorage::ClearErrorArray();
        CErrorStorage::ClearWarningArray();
        CParameterSet::SetOnline(false);
    }
    void SetOnline(bool online) {
        m_document.SetOnline(online);
        CParameterSet::SetOnline(online);
    }

    guitest::ScopedTexts m_texts;
    RecordingUi m_ui;
    CDriveDoc m_document;
    TestDrive* m_drive = nullptr;
};

} // namespace browsertest
