#pragma once
// What the sequence programming tool's tests share: controls, a prompt and a
// timer that record what the tool does to them; a drive whose parameters keep a
// "drive value" of their own and log every transfer, with failures scripted per
// parameter; and a fixture with the English texts, an empty error list, a tool
// state for the rules (offline until a test sets it online) and the programme's
// shape put back after each test.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CDriveInfo.h"
#include "CErrorStorage.h"
#include "CLibraryFrame.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CSAPDriveTexts.h"
#include "CTarget.h"
#include "ISPControl.h"
#include "ISPPrompt.h"
#include "ISPTimer.h"
#include "LanguageLibrary.h"
#include "PrintCString.h"
#include "SPProgrammeShape.h"
#include "SPToolState.h"

namespace sptest {

class FakeControl : public ISPControl {
public:
    bool window = true;
    CString text;
    bool enabled = true;

    bool HasWindow() const override { return window; }
    CString GetText() const override { return text; }
    void SetText(const CString& value) override { text = value; }
    void Enable(bool enable) override { enabled = enable; }
    bool IsEnabled() const override { return enabled; }
};

class FakeCombo : public ISPComboControl {
public:
    bool window = true;
    CString text;   // the edit field
    bool enabled = true;
    std::vector<CString> entries;
    int selected = -1;
    bool editable = false;

    bool HasWindow() const override { return window; }
    CString GetText() const override { return selected >= 0 ? entries[selected] : text; }
    void SetText(const CString& value) override { text = value; }
    void Enable(bool enable) override { enabled = enable; }
    bool IsEnabled() const override { return enabled; }
    void ResetContent() override {
        entries.clear();
        selected = -1;
        text.Empty();
    }
    void AddString(const CString& entry) override { entries.push_back(entry); }
    int GetCount() const override { return static_cast<int>(entries.size()); }
    CString GetLBText(int index) const override { return entries.at(static_cast<std::size_t>(index)); }
    int GetCurSel() const override { return selected; }
    void SetCurSel(int index) override { selected = index; }
    void MakeEditable() override { editable = true; }
    // The user picks an entry, or types into the edit field.
    void Pick(const wchar_t* entry) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == entry) selected = static_cast<int>(i);
    }
    void Type(const wchar_t* typed) {
        selected = -1;
        text = typed;
    }
};

class RecordingPrompt : public ISPPrompt {
public:
    struct Box {
        CString text;
        UINT icon;
    };
    std::vector<Box> boxes;
    std::vector<std::vector<CString>> warnings;

    void Tell(const CString& text, UINT icon) override { boxes.push_back({text, icon}); }
    void ShowWarnings(const std::vector<CString>& lines, int mode) override {
        EXPECT_EQ(ISPPrompt::kErrorMode, mode);
        warnings.push_back(lines);
    }
};

class FakeTimer : public ISPTimer {
public:
    std::optional<unsigned> period;   // set while running
    int starts = 0;
    void Start(unsigned milliseconds) override {
        period = milliseconds;
        ++starts;
    }
    void Stop() override { period.reset(); }
};

// One transfer as the drive saw it: "up 8402" or "down 8402=11".
using TransferLog = std::vector<std::string>;

// A parameter whose drive value lives beside it; uploads copy the drive value in,
// downloads copy the value out, and scripted failures leave an error text.
class ScriptedParameter : public CParameter {
public:
    ScriptedParameter(CParameterSet* parent, const CString& index, const CString& name, WORD reg, double minimum,
                      double maximum, int dataType, const CStringArray* list, TransferLog* log)
        : CParameter(parent, index, name, reg, 1, minimum, maximum, 1, CString(), dataType, list, list ? 1 : 0),
          m_log(log), driveValue(0) {}

    int DoUpload() override {
        Log(L"up ");
        if (passUploads > 0) {
            --passUploads;
        } else if (failUploads > 0) {
            --failUploads;
            SetLastErrorText(CString::FormatC(L"upload of %d failed", GetRegister()));
            return 0;
        }
        SetValue(driveValue, false);
        return 1;
    }
    int DoDownload(bool) override {
        Log(L"down ", true);
        if (failDownloads > 0) {
            --failDownloads;
            SetLastErrorText(CString::FormatC(L"download of %d failed", GetRegister()));
            return 0;
        }
        driveValue = GetValue();
        return 1;
    }
    // The drive holds the value list's texts; they are read on first use.
    void HoldTextsInDrive() { SetValueListInitializeState(false); }

    int passUploads = 0;     // uploads that succeed before failUploads apply
    int failUploads = 0;
    int failDownloads = 0;
    bool textsReadable = true;   // false: reading the value list's texts fails

protected:
    bool ReadValueListFromDrive(int, int, WORD, WORD) override { return textsReadable; }

private:
    void Log(const wchar_t* what, bool withValue = false) {
        if (!m_log) return;
        CString entry = CString(what) + CString::FormatC(L"%d", GetRegister());
        if (withValue) entry += CString::FormatC(L"=%d", GetValue());
        m_log->push_back(entry.ToUtf8());
    }

    TransferLog* m_log;

public:
    WORD driveValue;
};

// A group that reads all its children in one operation; a scripted failure leaves
// an error text.
class ScriptedGroup : public CParameterGroup {
public:
    ScriptedGroup(CParameterSet* parent, const CString& name, const CString& index, TransferLog* log)
        : CParameterGroup(parent, name, index, 0, 0, false), m_log(log) {
        SetIsChildrenInitialized(true);
    }
    int DoUpload() override {
        if (m_log) m_log->push_back("up group " + GetIndex().ToUtf8());
        if (failUploads > 0) {
            --failUploads;
            SetLastErrorText(L"group upload failed");
            return 0;
        }
        for (const auto& child : Children())
            if (auto* parameter = dynamic_cast<ScriptedParameter*>(child.get()))
                parameter->SetValue(parameter->driveValue, false);
        return 1;
    }
    int failUploads = 0;

private:
    TransferLog* m_log;
};

// A drive with a tree of scripted groups and parameters.
class ScriptedDrive : public CTarget {
public:
    bool sap = true;
    bool identified = true;
    bool hasParameterSet = true;
    CParameterGroup root{this};
    TransferLog log;
    std::unique_ptr<CSAPDriveTexts> texts;

    ScriptedDrive() : m_info(CString(), 1, 296, L"MVR296") { root.SetIsChildrenInitialized(true); }
    CString GetDriveParameterPath() override { return CString(); }
    bool IsSAPDrive() override { return sap; }
    CDriveInfo* GetDriveInfo() override { return identified ? &m_info : nullptr; }
    CSAPDriveTexts* GetDriveTexts() override { return texts.get(); }
    bool GetParameterSet(CParameterSet*& set) override {
        set = hasParameterSet ? &root : nullptr;
        return hasParameterSet;
    }
    // A document that goes online attaches its status panel and drive-lost
    // listener; this drive has no status to report.
    void AddDriveListener(IDriveLostListener*) override {}
    void SetStatusListener(IStatusUpdateListener*) override {}
    void RemoveStatusListener() override {}
    void SetStatusUpdateRate(DWORD) override {}
    void StartStatusUpdate() override {}
    void StopStatusUpdate() override {}
    void SetStatusHiddened(bool) override {}
    bool IsLocal() override { return false; }
    bool IsLargeDrive() override { return false; }

    ScriptedGroup* Group(const wchar_t* index) {
        for (const auto& child : root.Children())
            if (child->GetIndex() == index) return static_cast<ScriptedGroup*>(child.get());
        auto group = std::make_unique<ScriptedGroup>(&root, CString(L"GROUP ") + index, index, &log);
        ScriptedGroup* raw = group.get();
        root.AddChild(std::move(group));
        return raw;
    }
    // Parameter "8402" in group 84 with index "02", limits 0 to the maximum, unsigned 16-bit.
    ScriptedParameter* Add(int number, WORD value = 0, double maximum = 65535.0) {
        return Make(number, value, maximum, nullptr);
    }
    // A value-list parameter; its values are the entries' positions.
    ScriptedParameter* AddList(int number, const std::vector<CString>& entries, WORD value = 0) {
        const CStringArray list(entries.begin(), entries.end());
        return Make(number, value, static_cast<double>(entries.size() - 1), &list);
    }

private:
    ScriptedParameter* Make(int number, WORD value, double maximum, const CStringArray* list) {
        ScriptedGroup* group = Group(CString::FormatC(L"%d", number / 100));
        auto parameter = std::make_unique<ScriptedParameter>(
            group, CString::FormatC(L"%02d", number % 100), CString::FormatC(L"PARAM %d", number),
            static_cast<WORD>(number), 0.0, maximum, CParameter::kUnsigned16, list, &log);
        ScriptedParameter* raw = parameter.get();
        raw->SetValue(value, false);
        raw->driveValue = value;
        group->AddChild(std::move(parameter));
        CParameterGroup::NoteStructureChanged();
        return raw;
    }

    CDriveInfo m_info;
};

// English texts, an empty error list, and the tool offline with an 8-state programme.
class SPToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_english.Load(std::string(PVN_BIN_DIR) + "/libpvneng.so")) << m_english.ErrorText().ToUtf8();
        CTarget::SetResourceHandle(&m_english);
        CErrorStorage::ClearErrorArray();
        Reset();
    }
    void TearDown() override {
        CErrorStorage::ClearErrorArray();
        Reset();
        CTarget::SetResourceHandle(nullptr);
    }
    void Reset() { m_tool.Shape() = SPProgrammeShape(); }
    static std::vector<CString> Errors() {
        const CStringArray errors = CErrorStorage::GetErrorsCopy();
        return {errors.begin(), errors.end()};
    }
    static CString Text(UINT id) { return CLibraryFrame::LoadText(id); }
    static CString Text(UINT id, const wchar_t* placeholder, const CString& value) {
        return CLibraryFrame::ReplaceAll(Text(id), placeholder, value);
    }

    void SetOnline(bool online) { m_online = online; }

    pvn::LanguageLibrary m_english;
    // The tool's state the rules are given: offline until a test says otherwise,
    // its browser requests in m_browserFlags.
    bool m_online = false;
    SPBrowserFlags m_browserFlags;
    SPToolState m_tool{[this] { return m_online; }, [this] { return &m_browserFlags; }};
};

} // namespace sptest
