#pragma once
// A drive that answers only what the texts, the parameter creation and the
// structure reader ask of it: its identification record and its texts.
#include <memory>
#include <string>

#include "CDriveInfo.h"
#include "CModelExchange.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterStructureReader.h"
#include "CServiceCodec.h"
#include "CSAPDriveTexts.h"
#include "CTarget.h"
#include "DriveTestSupport.h"
#include "SapMessages.h"

namespace identtest {

class FakeDrive : public CTarget {
public:
    // A drive of this type and model (SAP unless a register model).
    FakeDrive(WORD type, WORD model) : info(std::make_unique<CDriveInfo>(L"", type, model, L"")) {
        texts->SetTarget(this);
    }
    CString GetDriveParameterPath() override { return CString(); }
    CDriveInfo* GetDriveInfo() override { return info.get(); }
    CSAPDriveTexts* GetDriveTexts() override { return texts.get(); }
    bool IsSAPDrive() override { return info && info->IsSAPDrive(); }
    bool IsLargeDrive() override { return info && info->IsPanelLinkDrive(); }

    std::unique_ptr<CDriveInfo> info;
    std::unique_ptr<CSAPDriveTexts> texts = std::make_unique<CSAPDriveTexts>();
};

// A panel-link drive as the builder makes it from the scan texts.
inline std::unique_ptr<FakeDrive> PanelLinkDrive() {
    auto drive = std::make_unique<FakeDrive>(0, 0);
    drive->info = std::make_unique<CDriveInfo>(L"");
    bool unsupported = false;
    drive->info->IdentifyLargeDrive(L"AVL800", L"ASXR7360", unsupported);
    return drive;
}

// The drive text file of the simulator's sample SAP drive, as far as the tests read
// it: four unread columns after the key, then English and (third column) German.
inline std::string SampleDriveTexts() {
    std::string file;
    auto line = [&file](const std::string& type, const std::string& key, const std::string& texts) {
        file += type + "\t" + key + "\t\t\t\t\t" + texts + "\r\n";
    };
    auto value = [&file](const std::string& key, int raw, const std::string& text) {
        file += "VAN\t" + key + "\t" + std::to_string(raw) + "\t\t\t\t" + text + "\r\n";
    };
    line("GRN", "1", "OPERATING DATA");
    line("GRN", "10", "START/STOP/DIR\t\tSTART/STOP/DREHR");
    line("GRN", "11", "REFERENCE SELECT");
    line("GRN", "29", "MAINTENANCE TRIG");
    line("GRN", "99", "START-UP DATA");
    for (const auto& [key, name] : {std::pair<const char*, const char*>{"101", "SPEED"}, {"102", "OUTPUT FREQ"},
                                    {"103", "CURRENT"}, {"1001", "EXT1 COMMANDS"}, {"1002", "EXT2 COMMANDS"},
                                    {"1003", "DIRECTION"}, {"1004", "JOG SELECT"}, {"1105", "ACCELER TIME 1"},
                                    {"9901", "LANGUAGE"}, {"9902", "APPLIC MACRO"}, {"9904", "MOTOR CTRL MODE"}})
        line("PAN", key, name);
    for (const auto& [key, unit] : {std::pair<const char*, const char*>{"1", "V"}, {"2", "A"}, {"3", "Hz"},
                                    {"4", "rpm"}, {"6", "s"}})
        line("UNN", key, unit);
    value("1001", 0, "NOT SEL");
    value("1001", 1, "DI1");
    value("1001", 2, "DI1,2");
    value("1001", 3, "DI1P,2P");
    value("1001", 10, "COMM");
    file += "VAN+\t1001&1002\r\n";
    value("1003", 1, "FORWARD\t\tVORWAERTS");
    value("1003", 2, "REVERSE\t\tRUECKWAERTS");
    value("1003", 3, "REQUEST");
    value("9901", 0, "ENGLISH");
    value("9901", 1, "ENGLISH (AM)");
    value("9901", 2, "DEUTSCH");
    value("9902", 1, "STANDARD");
    value("9902", 2, "3-WIRE");
    value("9902", 3, "ALTERNATE");
    value("9904", 1, "VECTOR:SPEED");
    value("9904", 2, "VECTOR:TORQ");
    value("9904", 3, "SCALAR");
    return file;
}

inline CStringArray IndexesOf(const CParameterSetList& children) {
    CStringArray indexes;
    for (const auto& child : children) indexes.push_back(child->GetIndex());
    return indexes;
}
inline CStringArray NamesOf(const CParameterSetList& children) {
    CStringArray names;
    for (const auto& child : children) names.push_back(child->GetName());
    return names;
}
inline CParameterGroup& GroupAt(CParameterGroup& root, const wchar_t* index) {
    CParameterGroup* group = CParameterStructureReader().FindGroupByIndex(&root, index);
    EXPECT_TRUE(group) << CString(index).ToUtf8();
    return *group;
}
// The parameter at the position, the group's children read first when needed.
inline CParameter& ParameterAt(CParameterGroup& group, std::size_t position) {
    return *static_cast<CParameter*>(group.GetChildren()->at(position).get());
}

// Rewrites the answers of one SAP service on their way back from the drive model.
template <class Op, class Change>
auto RewriteAnswers(Change change) {
    return [change](const std::vector<BYTE>& request, std::vector<BYTE>& answer) {
        if (request.size() < 2 || request[0] != Op::kObject || request[1] != Op::kOperation) return;
        typename Op::Answer fields;
        if (CServiceCodec::DecodeSapAnswer<Op>(answer, fields) != 0) return;
        change(fields);
        answer = CServiceCodec::EncodeSapAnswer(0, fields);
    };
}

// A SAP drive of the simulator wired straight to the library, with its drive
// texts from the sample file (or from the drive for the DC models 936 and 876).
class SapDriveFixture : public ::testing::Test, public drivetest::TextsFixture {
protected:
    void SetUp() override {
        LoadTexts();
        model->SetClock([] { return std::uint64_t{1000}; });
        UseDrive(1, 876);
    }
    void TearDown() override { UnloadTexts(); }

    void UseDrive(WORD type, WORD model) {
        drive = std::make_unique<FakeDrive>(type, model);
        folder.Write("texts.txt", SampleDriveTexts());
        ASSERT_TRUE(drive->texts->LoadTextFile(folder.Path() + L"/texts.txt"));
        root = std::make_unique<CParameterGroup>(drive.get());
    }
    CParameterGroup& AddGroup(const wchar_t* index) {
        auto group = std::make_unique<CParameterGroup>(root.get(), L"Group", index, 0, 0, false);
        CParameterGroup& added = *group;
        root->AddChild(std::move(group));
        return added;
    }

    drivetest::TempFolder folder;
    std::unique_ptr<CSAPDriveModel> model = CSAPDriveModel::Sample();
    CModelExchange bus{model.get(), nullptr};
    std::unique_ptr<FakeDrive> drive;
    std::unique_ptr<CParameterGroup> root;
};

} // namespace identtest
