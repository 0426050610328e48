#pragma once
// Shared fixture of the parameter model tests: the English texts, a recorder of
// message boxes, a clean error store, and a small drive with a tree to work on.
#include <memory>
#include <ostream>
#include <string>

#include "CErrorStorage.h"
#include "CLibraryFrame.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CTarget.h"
#include "CommStatus.h"
#include "MessageSink.h"
#include "PrintCString.h"

#include <gtest/gtest.h>

namespace testsupport {

// Without a bus every drive call answers "port not open".
inline constexpr WORD kNoBus = pvn::comm::kPortError;

// A drive that answers only what the tree asks of it.
class FakeTarget : public CTarget {
public:
    bool sap = false;
    CString GetDriveParameterPath() override { return CString(); }
    bool IsSAPDrive() override { return sap; }
};

class ParameterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_english.Load(std::string(PVN_BIN_DIR) + "/libpvneng.so")) << m_english.ErrorText().ToUtf8();
        CTarget::SetResourceHandle(&m_english);
        ClearStore();
        CParameterSet::SetOnline(false);
        m_messages.clear();
    }
    void TearDown() override {
        ClearStore();
        CParameterSet::SetOnline(false);
        CTarget::SetResourceHandle(nullptr);
    }
    static void ClearStore() {
        CErrorStorage::ClearErrorArray();
        CErrorStorage::ClearWarningArray();
    }
    static CStringArray Errors() { return CErrorStorage::GetErrorsCopy(); }
    static CString Text(UINT id) { return CLibraryFrame::LoadText(id); }

    // A group below the root, already in the root's list.
    CParameterGroup* AddGroup(CParameterGroup& parent, const wchar_t* index, const wchar_t* name = L"Group",
                              bool largeDrive = false) {
        auto group = std::make_unique<CParameterGroup>(&parent, name, index, 0, 0, largeDrive);
        CParameterGroup* raw = group.get();
        parent.AddChild(std::move(group));
        return raw;
    }

    struct Fields {
        WORD reg = 101;
        int type = 1;
        double minimum = 0.0;
        double maximum = 65535.0;
        int resolution = 1;
        int dataType = 8;
        CStringArray list;
        int listType = 0;
        const wchar_t* index = L"01";
        const wchar_t* name = L"Parameter";
        const wchar_t* unit = L"";
    };
    CParameter* AddParameter(CParameterGroup& group, const Fields& fields) {
        auto parameter = std::make_unique<CParameter>(&group, fields.index, fields.name, fields.reg, fields.type, fields.minimum,
                                                      fields.maximum, fields.resolution, fields.unit, fields.dataType,
                                                      &fields.list, fields.listType);
        CParameter* raw = parameter.get();
        group.AddChild(std::move(parameter));
        return raw;
    }

    pvn::LanguageLibrary m_english;
    std::vector<CString> m_messages;
    pvn::ScopedMessageHandler m_recorder{[this](const CString& text, const CString&, UINT) {
        m_messages.push_back(text);
        return static_cast<int>(pvn::IDOK);
    }};
    FakeTarget m_target;
    CParameterGroup m_root{&m_target};
};

} // namespace testsupport
