#pragma once
// What the wizard kernel's tests share: stand-ins for controls, a drive with a
// parameter tree in memory whose parameters read and write as a test says, and
// a run (texts, prompt, tools) with no window and no simulator behind it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

#include "CParameter.h"
#include "CParameterGroup.h"
#include "CScriptedPrompt.h"
#include "CTarget.h"
#include "CWizardApp.h"
#include "CWizardPlugin.h"
#include "CWizardSheet.h"
#include "CWizardStringTable.h"
#include "IWizardField.h"
#include "MessageSink.h"

inline void PrintTo(const CString& text, std::ostream* out) { *out << '"' << text.ToUtf8() << '"'; }

namespace wizardtest {

// A control: its text, whether it is usable, its entries and tick. As a list it
// behaves as Qt's combo box does: the first entry added to an empty list is shown.
class FakeField : public IWizardCheck, public IWizardChoice {
public:
    explicit FakeField(CString text = CString(), bool enabled = true) : m_text(std::move(text)), m_enabled(enabled) {}
    CString GetText() const override { return m_text; }
    void SetText(const CString& text) override { m_text = text; }
    bool IsEnabled() const override { return m_enabled; }
    void SetEnabled(bool enabled) override { m_enabled = enabled; }
    bool IsChecked() const override { return m_checked; }
    void SetChecked(bool checked) override { m_checked = checked; }
    void ResetContent() override {
        m_entries.clear();
        m_text.Empty();
    }
    void AddString(const CString& text) override {
        if (m_entries.empty()) m_text = text;
        m_entries.push_back(text);
    }
    int GetCount() const override { return static_cast<int>(m_entries.size()); }
    CString GetEntry(int index) const override {
        return index >= 0 && index < GetCount() ? m_entries[static_cast<std::size_t>(index)] : CString();
    }
    int SelectString(const CString& text) override {
        for (int i = 0; i < GetCount(); ++i)
            if (m_entries[static_cast<std::size_t>(i)].CompareNoCase(text) == 0) {
                m_text = m_entries[static_cast<std::size_t>(i)];
                return i;
            }
        m_text.Empty();
        return -1;
    }
    void SelectNone() override { m_text.Empty(); }
    const std::vector<CString>& Entries() const { return m_entries; }

private:
    CString m_text;
    bool m_enabled;
    bool m_checked = false;
    std::vector<CString> m_entries;
};

// A parameter whose reads and writes succeed or fail as the test says; it counts
// them and keeps the values written.
class ScriptedParameter : public CParameter {
public:
    struct Limits {
        double minimum = 0;
        double maximum = 0;
        int resolution = 1;
        int dataType = 8;
    };
    ScriptedParameter(CParameterSet* parent, WORD reg, const Limits& limits, const CStringArray* values = nullptr)
        : CParameter(parent, CString::FormatC(L"%02d", reg % 100), CString::FormatC(L"NAME %d", reg), reg, 1,
                     limits.minimum, limits.maximum, limits.resolution, L"V", limits.dataType, values,
                     values ? 1 : 0) {}

    int DoUpload() override {
        ++uploads;
        if (uploadSucceeds) return 1;
        SetLastErrorText(L"read failed");
        return 0;
    }
    int DoDownload(bool) override {
        ++downloads;
        if (downloadSucceeds) {
            written.push_back(GetValue());
            return 1;
        }
        SetLastErrorText(L"write refused");
        return 0;
    }

    bool uploadSucceeds = true;
    bool downloadSucceeds = true;
    int uploads = 0;
    int downloads = 0;
    std::vector<WORD> written;
};

// A drive holding a flat tree of scripted parameters; it counts structure
// re-reads and answers re-identification as told.
class FakeDrive : public CTarget {
public:
    FakeDrive() : m_root(std::make_unique<CParameterGroup>(this)) {}

    ScriptedParameter& Add(WORD reg, const ScriptedParameter::Limits& limits = {0, 1000, 1, 8},
                           const CStringArray* values = nullptr) {
        auto parameter = std::make_unique<ScriptedParameter>(m_root.get(), reg, limits, values);
        ScriptedParameter& added = *parameter;
        m_root->AddChild(std::move(parameter));
        return added;
    }
    ScriptedParameter* Find(WORD reg) {
        return dynamic_cast<ScriptedParameter*>(CParameterGroup::FindChildByRegister(m_root.get(), CString::FormatC(L"%d", reg)));
    }
    CParameterGroup* Root() { return m_root.get(); }

    bool GetParameterSet(CParameterSet*& root) override {
        ++treeRequests;
        root = hasTree ? m_root.get() : nullptr;
        return hasTree;
    }
    bool ReloadParameterStructure(bool&) override {
        ++reloads;
        return true;
    }
    bool ReidentifyDrive() override {
        ++reidentifications;
        return reidentifySucceeds;
    }
    bool IsSAPDrive() override { return false; }
    bool IsLargeDrive() override { return false; }
    CDriveInfo* GetDriveInfo() override { return nullptr; }
    CString GetDriveParameterPath() override { return CString(); }

    bool hasTree = true;
    bool reidentifySucceeds = true;
    int treeRequests = 0;
    int reloads = 0;
    int reidentifications = 0;

private:
    std::unique_ptr<CParameterGroup> m_root;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The shared first-generation texts (sheet and pages) and a plug-in's own few.
inline CWizardStringTable FirstGenerationTexts() {
    CWizardStringTable texts;
    CString error;
    for (const char* file : {"first-generation", "first-generation-pages"}) {
        const std::string shared =
            ReadFile(std::string(PVN_SOURCE_DIR) + "/wizards/common-gen1/texts/" + file + ".eng.txt");
        EXPECT_TRUE(texts.Parse(shared, CString::FromUtf8(file), error)) << error.ToUtf8();
    }
    EXPECT_TRUE(texts.Parse("1 \"Test Wizard\"\n34 \"[TestWizard] \"\n127/heading \"WELCOME\"\n", L"own", error))
        << error.ToUtf8();
    return texts;
}

// A wizard run without a window: its texts, a scripted prompt, its tools. The
// object model's own message boxes are kept too (a kernel path that reaches a
// default drive operation shows one).
class RunFixture : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_TRUE(libraryMessages.empty()) << libraryMessages.front().ToUtf8();
    }
    static std::unique_ptr<CWizardSheet> NoSheet(CWizardApp&, CTarget*) { return nullptr; }

    CScriptedPrompt prompt;
    std::vector<CString> libraryMessages;
    pvn::ScopedMessageHandler libraryBoxes{[this](const CString& text, const CString&, UINT) {
        libraryMessages.push_back(text);
        return static_cast<int>(pvn::IDOK);
    }};
    CWizardPlugin plugin{"TestWizard", {}, &NoSheet};
    CWizardApp app{plugin, prompt, FirstGenerationTexts()};
    CParameterBinding& tools = app.Tools();
    FakeDrive drive;

    CString Text(UINT id) const { return app.Texts().LoadString(id); }
    std::vector<CString> Shown() const { return prompt.Texts(); }
};

} // namespace wizardtest
