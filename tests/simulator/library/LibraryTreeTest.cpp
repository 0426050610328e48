// The program's own structure reader reads the library's SAP and panel-link drives
// from the bus: each tree it builds, group by group, is the tree of the drive's
// parameter file (names, registers, kinds, limits, units, data types, value lists
// and values).
#include <gtest/gtest.h>

#include <sstream>

#include "CDriveInfo.h"
#include "CErrorStorage.h"
#include "CIniFile.h"
#include "CParFile.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterStructureReader.h"
#include "CSAPDriveTexts.h"
#include "CServiceDriveSet.h"
#include "CSimBusFixture.h"
#include "IdentificationTestSupport.h"
#include "LibraryTestSupport.h"

// A drive as the builder makes it: its identification record and drive texts.
using identtest::FakeDrive;

namespace {
constexpr int kParameterSignal = 5;   // the kind the reader gives a drive's listed parameter signals

CString Library(const std::wstring& name) { return CString::FromUtf8(PVN_DRIVES_DIR) + L"/" + name; }

// Everything of a parameter that a tree carries, in one line.
std::string Describe(CParameter& parameter, int type) {
    std::ostringstream line;
    line << parameter.GetRegister() << " " << parameter.GetIndex().ToUtf8() << " " << parameter.GetName().ToUtf8()
         << " type " << type << " " << parameter.GetMinValue() << ".." << parameter.GetMaxValue() << " /"
         << parameter.GetResolution() << " " << parameter.GetUnit().ToUtf8() << " data " << parameter.GetDataType()
         << " list " << parameter.GetValueListType() << " value " << parameter.GetDWValue();
    if (const auto list = parameter.GetValueList())
        for (const CString& text : *list) line << " [" << text.ToUtf8() << "]";
    return line.str();
}

CStringArray Codes(CIniFile& definition, const wchar_t* section) {
    CStringArray names, codes;
    if (definition.GetValueNames(section, &names))
        for (const CString& name : names) codes.push_back(definition.GetValue(section, name));
    return codes;
}
} // namespace

class LibraryTree : public CSimBusFixture {
protected:
    void SetUp() override {
        CSimBusFixture::SetUp();
        CDriveLibrary library;
        std::string error;
        ASSERT_TRUE(library.Load(PVN_DRIVES_DIR, {3, 5, 9, 11, 14}, error)) << error;
        library.Install(m_simulator, m_drives);
        StartBus({});
        CErrorStorage::ClearErrorArray();
    }
    void TearDown() override {
        CErrorStorage::ClearErrorArray();
        CSimBusFixture::TearDown();
    }

    // Identifies the drive at the node as the program does.
    void Identify(const CLibraryDriveTable::Entry& entry, FakeDrive& drive) {
        // The whole tree is read with the drive's time-out: a walk of permitted values
        // that times out leaves the limits it looked for at 0.
        CBusSettings settings = DriveSettings(entry.node);
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
        drive.info = std::make_unique<CDriveInfo>(CString::FromUtf8(PVN_DRIVES_DIR));
        if (entry.kind == CLibraryDriveTable::Kind::PanelLink) {
            int large = 0;
            CString name, version, text3, text4;
            ASSERT_EQ(entry.node, CCommunicationFacade::ScanBus(large, name, version, text3, text4));
            bool unsupported = false;
            ASSERT_TRUE(drive.info->IdentifyLargeDrive(name, version, unsupported));
            return;
        }
        ASSERT_TRUE(drive.info->IdentifyDrive()) << drive.info->GetErrorMessage().ToUtf8();
        CIniFile definition(Library(entry.definitionFile));
        ASSERT_TRUE(definition.ReadFile());
        drive.info->SetParameterSignals(Codes(definition, L"ParameterSignals"));
        ASSERT_TRUE(drive.texts->LoadTextFile(Library(definition.GetValue(L"ParameterTable", L"Default").str())));
        drive.texts->SetActiveLanguage(static_cast<BYTE>(drive.info->GetLanguageID()));
    }

    // Reads the drive's tree from the bus and compares it with its parameter file.
    void ReadsAsItsFile(std::uint16_t node) {
        const CLibraryDriveTable::Entry& entry = *CLibraryDriveTable::Find(node);
        FakeDrive drive(0, 0);
        Identify(entry, drive);
        CParameterGroup read(&drive);
        bool create = true;
        ASSERT_EQ(CString(), CParameterStructureReader().ReadGroupList(&read, &drive, create)) << node;
        CParameterGroup file(nullptr);
        ASSERT_TRUE(CParFile(Library(entry.parameterFile)).ReadFile(&file, true));

        int differences = 0;
        for (const auto& fileGroup : file.Children()) {
            CParameterGroup* group = CParameterStructureReader().FindGroupByIndex(&read, fileGroup->GetIndex());
            ASSERT_TRUE(group) << node << ": group " << fileGroup->GetIndex().ToUtf8();
            EXPECT_EQ(fileGroup->GetName(), group->GetName()) << node;
            const CParameterSetList* children = group->GetChildren();
            ASSERT_TRUE(children);
            const auto& expected = static_cast<CParameterGroup*>(fileGroup.get())->Children();
            ASSERT_EQ(expected.size(), children->size()) << node << ": group " << group->GetIndex().ToUtf8();
            for (std::size_t i = 0; i < expected.size(); ++i) {
                auto& want = static_cast<CParameter&>(*expected[i]);
                auto& got = static_cast<CParameter&>(*(*children)[i]);
                // A listed parameter signal takes writes: the reader gives it its own kind.
                const bool signal = drive.info->IsParameterSignal(CString::FormatC(L"%d", want.GetRegister()));
                const int wantType = signal ? kParameterSignal : want.GetType();
                if (Describe(want, wantType) != Describe(got, got.GetType()) && ++differences <= 10)
                    ADD_FAILURE() << node << "\n file " << Describe(want, wantType) << "\n bus  "
                                  << Describe(got, got.GetType());
            }
        }
        EXPECT_EQ(0, differences) << node;
        EXPECT_TRUE(CErrorStorage::GetErrorsCopy().empty()) << node;
    }

    CServiceDriveSet m_drives{m_simulator};
    pvntest::CEnglishTexts m_texts;
};

TEST_F(LibraryTree, SapDrivesReadAsTheirParameterFiles) {
    for (std::uint16_t node : {3, 5, 9}) ReadsAsItsFile(node);
}

TEST_F(LibraryTree, PanelLinkDrivesReadAsTheirParameterFiles) {
    for (std::uint16_t node : {11, 14}) ReadsAsItsFile(node);
}
