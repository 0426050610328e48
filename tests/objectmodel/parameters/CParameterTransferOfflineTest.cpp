// Transfers without a drive on the bus: the refusals that never reach the bus,
// and the error texts and codes of transfers the bus cannot carry out.
#include <string>
#include <vector>

#include "CCommunicationFacade.h"
#include "CommStatus.h"
#include "ParameterTestSupport.h"

using testsupport::kNoBus;
using testsupport::ParameterTest;

namespace {

class TransferOfflineTest : public ParameterTest {
protected:
    // A failed transfer's line, with its line end.
    static CString Line(WORD status, UINT direction, const wchar_t* address) {
        return CParameter::TransferErrorLine(status, direction, address) + L"\n";
    }
    static Fields At(WORD reg, int type = 1, const wchar_t* index = L"01") {
        Fields fields;
        fields.reg = reg;
        fields.type = type;
        fields.index = index;
        return fields;
    }
};

// A failed read keeps the value; the value is not the drive's then: marked not
// read, unless it is the user's change, which keeps its mark and stays writable.
TEST_F(TransferOfflineTest, SingleUploadFailureKeepsTheValueAndMarksItNotReadUnlessTheUserChangedIt) {
    CParameter* parameter = AddParameter(*AddGroup(m_root, L"12"), At(1234));
    const struct {
        bool notReadBefore, modified;
        bool notReadAfter;
    } cases[] = {{true, false, true}, {false, false, true}, {false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "not read " << c.notReadBefore << ", modified " << c.modified);
        parameter->SetValue(WORD{77}, false);
        parameter->SetDriveDependent(c.notReadBefore);
        parameter->SetModified(c.modified);
        EXPECT_EQ(parameter->DoUpload(), 0);
        const WORD code = parameter->TakeLastErrorCode();
        EXPECT_NE(code, 0);
        EXPECT_EQ(parameter->TakeLastErrorCode(), 0);  // handed out once
        EXPECT_EQ(parameter->GetLastError(0), Line(code, 58, L"1234"));
        EXPECT_EQ(parameter->GetValue(), 77);
        EXPECT_EQ(parameter->IsDriveDependent(), c.notReadAfter);
        EXPECT_EQ(parameter->IsModified(), c.modified);
    }
}

// A failed read's or write's line reads as the bus's reason and then the
// register, each a sentence of its own, in English and in German.
TEST_F(TransferOfflineTest, AnErrorLineIsTheReasonThenTheRegisterEachASentence) {
    CParameterGroup* group = AddGroup(m_root, L"12");
    CParameter* parameter = AddParameter(*group, At(1234));
    parameter->SetDriveDependent(false);
    pvn::LanguageLibrary german;
    ASSERT_TRUE(german.Load(std::string(PVN_BIN_DIR) + "/libpvnger.so")) << german.ErrorText().ToUtf8();
    const struct {
        pvn::LanguageLibrary* language;
        const wchar_t* read;
        const wchar_t* written;
    } cases[] = {
        {&m_english, L"The communication port is not open or has failed. Register 1234 could not be read.\n",
         L"The communication port is not open or has failed. Register 1234 could not be written.\n"},
        {&german,
         L"Die Kommunikationsschnittstelle ist nicht geöffnet oder ausgefallen. Register 1234 konnte nicht gelesen "
         L"werden.\n",
         L"Die Kommunikationsschnittstelle ist nicht geöffnet oder ausgefallen. Register 1234 konnte nicht "
         L"geschrieben werden.\n"},
    };
    struct BusTextsInEnglishAfter {
        ~BusTextsInEnglishAfter() { CCommunicationFacade::SetResourceHandle(nullptr); }
    } after;
    for (const auto& c : cases) {
        CTarget::SetResourceHandle(c.language);
        CCommunicationFacade::SetResourceHandle(c.language);
        EXPECT_EQ(parameter->DoUpload(), 0);
        EXPECT_EQ(parameter->GetLastError(0), CString(c.read));
        parameter->SetDriveDependent(false);   // a value to write
        EXPECT_EQ(parameter->DoDownload(false), 0);
        EXPECT_EQ(parameter->GetLastError(0), CString(c.written));
    }
    CTarget::SetResourceHandle(&m_english);
}

// A write the drive may have carried out is told in one sentence that says so,
// never as one that "could not be written"; a read keeps the reason and the register.
TEST_F(TransferOfflineTest, AWriteNotConfirmedIsOneSentenceThatSaysTheDriveMayHaveTakenIt) {
    pvn::LanguageLibrary german;
    ASSERT_TRUE(german.Load(std::string(PVN_BIN_DIR) + "/libpvnger.so")) << german.ErrorText().ToUtf8();
    const struct {
        pvn::LanguageLibrary* language;
        const wchar_t* written;
        const wchar_t* notWritten;
    } cases[] = {
        {&m_english, L"The drive did not confirm the write of register 1001: it may have carried it out, or not.",
         L"could not be written"},
        {&german,
         L"Der Antrieb hat das Schreiben von Register 1001 nicht bestätigt: Er hat es vielleicht ausgeführt, "
         L"vielleicht nicht.",
         L"nicht geschrieben werden"},
    };
    for (const auto& c : cases) {
        CTarget::SetResourceHandle(c.language);
        EXPECT_EQ(CParameter::TransferErrorLine(pvn::comm::kNotConfirmed, CParameter::kWhileWriting, L"1001"),
                  CString(c.written));
        EXPECT_EQ(CParameter::TransferErrorLine(pvn::comm::kNotConfirmed, CParameter::kWhileWriting, L"1001")
                      .Find(c.notWritten),
                  -1);
        EXPECT_NE(
            CParameter::TransferErrorLine(pvn::comm::kNotConfirmed, CParameter::kWhileReading, L"1001").Find(L"1001"),
            -1);
    }
    CTarget::SetResourceHandle(&m_english);
}

TEST_F(TransferOfflineTest, SingleDownloadRefusalsAndFailures) {
    CParameterGroup* group = AddGroup(m_root, L"12");
    CParameter* signal = AddParameter(*group, At(1201, 2));
    EXPECT_EQ(signal->DoDownload(false), 0);
    EXPECT_EQ(signal->GetLastError(0), Text(229));
    EXPECT_EQ(signal->TakeLastErrorCode(), 0);

    CParameter* plain = AddParameter(*group, At(1234));
    plain->SetDriveDependent(false);
    plain->SetType(3);
    plain->SetValue(WORD{1}, true);  // leaves a text behind
    plain->SetType(1);
    EXPECT_EQ(plain->DoDownload(true), 0);  // not modified: nothing written, text kept
    EXPECT_EQ(plain->GetLastError(0), Text(71));

    plain->SetDriveDependent(true);
    EXPECT_EQ(plain->DoDownload(false), 0);  // drive dependent: never written, and never taken for written
    CString notWritten = Text(911);
    notWritten.Replace(L"REPLACE", L"1234");
    EXPECT_EQ(plain->GetLastError(0), notWritten + L"\n");
    plain->SetDriveDependent(false);

    plain->SetDWValue(70000, false);
    EXPECT_EQ(plain->DoDownload(false), 0);
    EXPECT_EQ(plain->TakeLastErrorCode(), CControlParameter::kValueTooLarge);
    EXPECT_EQ(plain->GetLastError(0), Line(18, 57, L"1234"));

    plain->SetValue(WORD{5}, false);
    EXPECT_EQ(plain->DoDownload(false), 0);
    const WORD code = plain->TakeLastErrorCode();
    EXPECT_NE(code, 0);
    EXPECT_EQ(plain->GetLastError(0), Line(code, 57, L"1234"));
}

TEST_F(TransferOfflineTest, PanelLinkTransfersNameTheGroupAndIndex) {
    CParameterGroup* group = AddGroup(m_root, L"12", L"Large", true);
    CParameter* parameter = AddParameter(*group, At(3077, 1, L"05"));
    EXPECT_EQ(parameter->DoDownload(false), 0);
    EXPECT_EQ(parameter->TakeLastErrorCode(), kNoBus);
    EXPECT_EQ(parameter->GetLastError(0), Line(kNoBus, 57, L"12.05"));
    EXPECT_EQ(parameter->DoUpload(), 0);
    EXPECT_EQ(parameter->GetLastError(0), Line(kNoBus, 58, L"3077"));
    EXPECT_EQ(parameter->DoUpload(12, 5), 0);

    // A value list with a single permitted value needs no write.
    Fields single = At(3078, 1, L"06");
    single.list = {L"only"};
    single.listType = 1;
    single.minimum = single.maximum = 3;
    EXPECT_EQ(AddParameter(*group, single)->DoDownload(false), 1);
}

TEST_F(TransferOfflineTest, FailedBlockReadLeavesValuesAndMarksThemNotRead) {
    CParameterGroup* group = AddGroup(m_root, L"1");
    CParameter* first = AddParameter(*group, At(101));
    CParameter* second = AddParameter(*group, At(102, 2, L"02"));
    first->SetValue(WORD{11}, false);
    first->SetDriveDependent(true);
    second->SetValue(WORD{22}, false);
    EXPECT_EQ(group->DoUpload(), 0);
    const WORD code = group->TakeLastErrorCode();
    EXPECT_NE(code, 0);
    EXPECT_EQ(group->GetLastError(0), Line(code, 58, L"101") + Line(code, 58, L"102"));
    EXPECT_EQ(first->GetValue(), 11);
    EXPECT_EQ(second->GetValue(), 22);
    // A value never read is marked as such (stored as "DD", never downloaded), and
    // not marked for download.
    EXPECT_TRUE(first->IsDriveDependent());
    EXPECT_TRUE(second->IsDriveDependent());
    EXPECT_EQ(first->IsModified(), 0);
    EXPECT_EQ(second->IsModified(), 0);

    // Without a bus the root stops at its first failing group, carries that group's
    // text, and marks the groups after it as not read.
    CParameter* later = AddParameter(*AddGroup(m_root, L"2"), At(201));
    EXPECT_EQ(m_root.DoUpload(), 0);
    EXPECT_EQ(m_root.GetLastError(0), Line(code, 58, L"101") + Line(code, 58, L"102") + L"\n");
    EXPECT_TRUE(later->IsDriveDependent());
}

TEST_F(TransferOfflineTest, GroupDownloadChoosesWhatToWrite) {
    CParameterGroup* group = AddGroup(m_root, L"17");
    for (int type : {2, 3, 4, 8, 10}) AddParameter(*group, At(static_cast<WORD>(100 + type), type));
    CParameter* driveDependent = AddParameter(*group, At(120));
    driveDependent->SetDriveDependent(true);
    EXPECT_EQ(group->DoDownload(false), 1);  // nothing takes part

    CParameter* plain = AddParameter(*group, At(121));
    EXPECT_EQ(group->DoDownload(true), 1);   // nothing modified
    plain->SetModified(1);
    EXPECT_EQ(group->DoDownload(true), 0);   // one parameter: single write, no line end
    const WORD code = group->TakeLastErrorCode();
    EXPECT_EQ(group->GetLastError(0), CParameter::TransferErrorLine(code, 57, L"121"));

    CParameter* second = AddParameter(*group, At(122));
    second->SetModified(1);
    EXPECT_EQ(group->DoDownload(true), 0);   // a block: one line per register
    EXPECT_EQ(group->GetLastError(0), Line(code, 57, L"121") + Line(code, 57, L"122"));

    // Group 17 is never written on SAP drives: a changed value there fails the
    // download as not written, without a write; values nobody changed are left
    // out without a word.
    m_target.sap = true;
    group->SetIsChildrenInitialized(true);
    for (const bool onlyModified : {false, true}) {
        EXPECT_EQ(group->DoDownload(onlyModified), 0) << onlyModified;
        EXPECT_EQ(group->TakeLastErrorCode(), pvn::comm::kNotSupported) << onlyModified;
        EXPECT_EQ(group->GetLastError(0),
                  Line(pvn::comm::kNotSupported, 57, L"121") + Line(pvn::comm::kNotSupported, 57, L"122"));
    }
    for (CParameter* changed : {plain, second}) changed->SetModified(0);
    EXPECT_EQ(group->DoDownload(false), 1);
}

TEST_F(TransferOfflineTest, PanelLinkGroupsTransferOneByOne) {
    CParameterGroup* group = AddGroup(m_root, L"12", L"Large", true);
    std::vector<CParameter*> parameters;
    for (const wchar_t* index : {L"01", L"02", L"03"}) parameters.push_back(AddParameter(*group, At(0, 1, index)));
    // Downloads go on after failures that do not mean a lost drive.
    EXPECT_EQ(group->DoDownload(false), 0);
    EXPECT_EQ(group->GetLastError(0), Line(kNoBus, 57, L"12.01") + L"\n" + Line(kNoBus, 57, L"12.02") + L"\n" +
                                          Line(kNoBus, 57, L"12.03") + L"\n");
    EXPECT_EQ(group->TakeLastErrorCode(), kNoBus);
    // An upload ends at a lost drive; nothing of the group was read.
    EXPECT_EQ(group->DoUpload(), 0);
    EXPECT_EQ(group->GetLastError(0), Line(kNoBus, 58, L"0") + L"\n");
    for (CParameter* parameter : parameters) EXPECT_TRUE(parameter->IsDriveDependent());
}

TEST_F(TransferOfflineTest, SAPRootDownloadWithoutStartInhibitWritesNothing) {
    m_target.sap = true;
    CParameterGroup* group = AddGroup(m_root, L"1");
    group->SetIsChildrenInitialized(true);
    AddParameter(*group, At(101));
    EXPECT_EQ(m_root.DoDownload(false), 0);
    EXPECT_TRUE(group->GetLastError(0).IsEmpty());  // the group was never asked to write
    EXPECT_EQ(m_root.DoDownloadIDRunResults(), 0);
}

} // namespace
