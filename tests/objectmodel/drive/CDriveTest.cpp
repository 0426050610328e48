// The drive object without a bus: messages of missing parts, the four monitor
// places, the parameter set from files, the trees it replaces, the type name,
// re-identification without a record, and the loading of wizard plug-ins from
// the definition folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "CDrive.h"
#include "CDriveInfo.h"
#include "CDriveMonitor.h"
#include "CDriveParameter.h"
#include "CIOMappingTable.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CRetiredTrees.h"
#include "CSAPDriveTexts.h"
#include "DriveTestSupport.h"
#include "MessageRecorder.h"

using drivetest::TempFolder;

namespace {
// A parameter file of an MVR720, which matches the default type and model of Record.
constexpr const char* kRegisterParameterFile = "MVR720-150_EUR_400V_Scalar_Industrial_En.par";

// A record with type and model already set, so the drive has an identity without asking a bus. The
// defaults 1 and 720 give the name MVR720.
std::unique_ptr<CDriveInfo> Record(const CString& folder, WORD type = 1, WORD model = 720) {
    return std::make_unique<CDriveInfo>(folder, type, model, CString());
}

} // namespace

// Joins the loaded texts with a recorder that collects the messages the drive shows in m_messages.
// The tests compare those lists, so silence can be checked as well as the wording.
class DriveTest : public ::testing::Test, public drivetest::TextsFixture, public drivetest::MessageRecorder {
protected:
    void SetUp() override { LoadTexts(); }
    void TearDown() override { UnloadTexts(); }

    // The messages that one call shows.
    std::vector<CString> MessagesOf(const std::function<void()>& call) {
        // Drops what earlier calls have shown. The recorder keeps the new messages after the
        // return, so a later check of m_messages still sees them.
        m_messages.clear();
        call();
        return m_messages;
    }
    // Sets just the path. The file is read when the parameter set is first asked for, so a wrong
    // name does not show here but in GetParameterSet.
    std::unique_ptr<CDriveParameter> HolderFor(const std::string& file) {
        auto holder = std::make_unique<CDriveParameter>();
        holder->SetPath(CString::FromUtf8(std::string(PVN_DRIVES_DIR) + "/" + file));
        return holder;
    }

    // Has to stand before the drive: members are initialised in the order of their declaration,
    // and the drive's record takes the path of this folder.
    TempFolder folder;
    CDrive drive{Record(folder.Path())};
};

TEST_F(DriveTest, MissingPartsAnswerWithTheirMessagesOrSilently) {
    // The lambda checks the returned value itself; the loop below checks the messages. All cases
    // share the fixture's drive, to which no part is added on the way.
    struct Case {
        const char* name;
        std::function<void(CDrive&)> call;
        const wchar_t* message;   // null: silent
    };
    const Case cases[] = {
        {"Start", [](CDrive& d) { d.Start(); }, L"Control panel commonent is NULL\nCDrive::Start()"},
        {"SetReference", [](CDrive& d) { d.SetReference(5); }, L"Control panel commonent is NULL\nCDrive::SetReference()"},
        {"GetReference", [](CDrive& d) { EXPECT_EQ(0, d.GetReference()); },
         L"Control panel commonent is NULL\nCDrive::GetReference()"},
        {"SetRemoteMode", [](CDrive& d) { EXPECT_FALSE(d.SetRemoteMode()); },
         L"Control panel commonent is NULL\nCDrive::SetRemoteMode()"},
        {"GetReferenceStringValue", [](CDrive& d) { EXPECT_EQ(CString(), d.GetReferenceStringValue()); }, nullptr},
        {"IsLocal", [](CDrive& d) { EXPECT_FALSE(d.IsLocal()); }, nullptr},
        {"IsExtendedStatusSet", [](CDrive& d) { EXPECT_FALSE(d.IsExtendedStatusSet()); }, nullptr},
        {"IsRunning", [](CDrive& d) { EXPECT_FALSE(d.IsRunning()); },
         L"Drive status Component is NULL\nCDrive::IsRunning()"},
        {"SetStatusListener", [](CDrive& d) { d.SetStatusListener(nullptr); },
         L"Drive status Component is NULL\nCDrive::SetStatusListener(IStatusUpdateListener*)"},
        {"StopStatusUpdate", [](CDrive& d) { d.StopStatusUpdate(); },
         L"Drive status Component is NULL\nCDrive::StopStatusUpdate()"},
        {"GetFrequency", [](CDrive& d) { EXPECT_EQ(CString(), d.GetFrequency()); }, nullptr},
        {"AddDriveListener", [](CDrive& d) { d.AddDriveListener(nullptr); }, nullptr},
        {"GetLastError", [](CDrive& d) { EXPECT_EQ(0, d.GetLastError()); }, nullptr},
        {"SetMonitorListener", [](CDrive& d) { d.SetMonitorListener(0, nullptr); },
         L"Missing virtual method implementation CTarget::SetMonitorListener(int,CMonitorListener)"},
        {"GetMaxMonitorCount", [](CDrive& d) { EXPECT_EQ(4, d.GetMaxMonitorCount()); }, nullptr},
        {"GetIOMappingTable", [](CDrive& d) { EXPECT_EQ(nullptr, d.GetIOMappingTable()); }, nullptr},
    };
    for (const Case& c : cases) {
        const auto shown = MessagesOf([&] { c.call(drive); });
        // The whole list is compared, so a second message from the same call fails the case too.
        if (c.message) EXPECT_EQ(shown, std::vector<CString>{c.message}) << c.name;
        else EXPECT_TRUE(shown.empty()) << c.name;
    }
}

TEST_F(DriveTest, FourMonitorPlacesAreReusedFromTheFront) {
    // -1 says that no monitor has been added yet and no list exists. After a list was filled and
    // emptied the count is 0, as the end of this test shows.
    EXPECT_EQ(-1, drive.GetDriveMonitorCount());
    EXPECT_FALSE(drive.RemoveDriveMonitor(-1));
    // Without a list an invalid number is silent.
    EXPECT_TRUE(MessagesOf([&] { drive.SetMonitorRegister(4, 101); }).empty());

    std::vector<CDriveMonitor*> added;
    // Places 0 to 3 are filled in order; the fifth call finds none free and returns null.
    for (int i = 0; i < 5; ++i) added.push_back(drive.AddDriveMonitor());
    EXPECT_EQ(nullptr, added[4]);
    EXPECT_EQ(4, drive.GetDriveMonitorCount());
    added[2]->SetMonitorRegister(105);
    EXPECT_EQ(2, drive.GetDriveMonitorIndex(105));
    EXPECT_EQ(added[2], drive.GetDriveMonitorByRegister(105));
    EXPECT_EQ(105, drive.GetMonitorRegister(2));
    // Place 4 is just past the last one. Reading its register answers -1 silently, while setting
    // it shows a message further down.
    EXPECT_EQ(-1, drive.GetMonitorRegister(4));

    // Removing leaves a gap: place 1 is empty and the monitors behind it keep their numbers. The
    // next one added goes into that gap, so register 111 is found at index 1.
    EXPECT_TRUE(drive.RemoveDriveMonitor(1));
    EXPECT_EQ(nullptr, drive.GetDriveMonitor(1));
    EXPECT_FALSE(drive.StartMonitor(1));
    CDriveMonitor* again = drive.AddDriveMonitor();
    ASSERT_NE(nullptr, again);
    again->SetMonitorRegister(111);
    EXPECT_EQ(1, drive.GetDriveMonitorIndex(111));
    EXPECT_FALSE(drive.RemoveDriveMonitor(7));

    // The same call as at the start of this test, now with a list: the invalid number is reported.
    EXPECT_EQ(MessagesOf([&] { drive.SetMonitorRegister(4, 101); }),
              std::vector<CString>{L"Monitor number is invalid\nCDrive::SetMonitorRegister(....)"});
    EXPECT_EQ(MessagesOf([&] { EXPECT_EQ(nullptr, drive.GetMonitorData(-2)); }),
              std::vector<CString>{L"Monitor number is invalid\nCDrive::GetMonitorData(....)"});

    // Here -1 stands for all places. It was refused at the start, when there was no list to empty.
    EXPECT_TRUE(drive.RemoveDriveMonitor(-1));
    EXPECT_EQ(0, drive.GetDriveMonitorCount());
}

TEST_F(DriveTest, TypeNameTellsFamilyModelAndSpinning) {
    // The name is a prefix chosen by the type, followed by the model number: type 1 gives MVR,
    // type 2 GVR, and 7, which is neither, UNKNOWN. Without a record there is nothing to build
    // from and the name is ERROR.
    EXPECT_EQ(CString(L"MVR876"), CDrive(Record(folder.Path(), 1, 876)).GetDriveTypeName());
    EXPECT_EQ(CString(L"GVR612"), CDrive(Record(folder.Path(), 2, 612)).GetDriveTypeName());
    EXPECT_EQ(CString(L"UNKNOWN720"), CDrive(Record(folder.Path(), 7, 720)).GetDriveTypeName());
    EXPECT_EQ(CString(L"ERROR"), CDrive(nullptr).GetDriveTypeName());

    auto spinning = std::make_unique<CDriveInfo>(folder.Path());
    bool unsupported = false;
    // Identified from two texts alone, so no bus is needed. The drive built on this record gets
    // "Spinning" behind its usual name.
    ASSERT_TRUE(spinning->IdentifyLargeDrive(L"MVR936", L"AVLD7110", unsupported));
    EXPECT_EQ(CString(L"MVR936Spinning"), CDrive(std::move(spinning)).GetDriveTypeName());
}

TEST_F(DriveTest, ParameterSetIsReadOnFirstUseAndSavedAndLoadedAgain) {
    // An address that is neither null nor valid and must not be followed. The null found after the
    // failed call therefore proves that GetParameterSet has cleared the pointer.
    CParameterSet* root = reinterpret_cast<CParameterSet*>(1);
    EXPECT_FALSE(drive.GetParameterSet(root));   // no holder
    EXPECT_EQ(nullptr, root);
    EXPECT_FALSE(drive.Upload());

    drive.SetDriveParameter(HolderFor(kRegisterParameterFile));
    // This call reads the file; setting the holder has only stored the path.
    ASSERT_TRUE(drive.GetParameterSet(root));
    ASSERT_NE(nullptr, root);   // the tree read is handed out
    EXPECT_EQ(CString(L"MVR720"), root->GetName());
    EXPECT_EQ(&drive, root->GetTarget());

    const CString saved = folder.Path() + L"/saved.par";
    EXPECT_TRUE(drive.SaveParameterSet(saved));
    // Saving under a new name moves the drive's own path to that file, so the load without a path
    // below reads what was just written.
    EXPECT_EQ(saved, drive.GetDriveParameterPath());
    EXPECT_TRUE(drive.LoadParameterSet(CString()));   // the path set by the save
    // A pointer of its own for the new tree: root still points into the tree that the load has
    // replaced and would not show what was read.
    CParameterSet* reloaded = nullptr;
    ASSERT_TRUE(drive.GetParameterSet(reloaded));
    EXPECT_EQ(CString(L"MVR720"), reloaded->GetName());
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(DriveTest, ParameterSetThatCannotBeReadIsAFailure) {
    // The holder is accepted although its file does not exist. The failure, with text 395, comes
    // with the first request for the parameter set.
    drive.SetDriveParameter(HolderFor("no-such-file.par"));
    CParameterSet* root = nullptr;
    EXPECT_FALSE(drive.GetParameterSet(root));
    EXPECT_EQ(nullptr, root);
    EXPECT_EQ(m_messages, std::vector<CString>{Text(395)});
    EXPECT_FALSE(drive.Download());

    // The count below has to cover the failed load alone.
    m_messages.clear();
    EXPECT_FALSE(drive.LoadParameterSet(folder.Path() + L"/missing.par"));
    ASSERT_EQ(1u, m_messages.size());   // the parameter file's own error text
    EXPECT_FALSE(m_messages[0].IsEmpty());
    EXPECT_FALSE(drive.SaveParameterSet(folder.Path() + L"/no/such/folder/x.par"));
    // Just the last message is compared: it is the drive's own about the save, whatever was shown
    // before it.
    EXPECT_EQ(m_messages.back(), CString(L"Couldn't save parameter set\nCDrive::SaveParameterSet(CString)"));
    EXPECT_EQ(nullptr, drive.TakeReplacedTrees());   // a failed read replaced nothing
}

// A tree the drive replaces stays whole for whoever still points into it (a
// window, a posted call, a worker) until the program takes the replaced trees
// and frees them from its outermost event loop; the ones it never takes go
// with the drive (the leak checker watches both).
TEST_F(DriveTest, AReplacedTreeStaysWholeUntilTheProgramFreesIt) {
    const CString file = CString::FromUtf8(std::string(PVN_DRIVES_DIR) + "/" + kRegisterParameterFile);
    struct Case {
        const char* name;
        std::function<bool(CDrive&)> replace;
        bool programTakes;
    };
    // Both ways to replace the tree, from the drive's parameter file and with a set loaded
    // beforehand, plus one case in which nobody collects the old tree. The empty path in each
    // leaves the drive with the path it had, which is checked below.
    const Case cases[] = {
        {"parameter file loaded", [](CDrive& d) { return d.LoadParameterSet(CString()); }, true},
        {"restored set taken",
         [&](CDrive& d) {
             CString error;
             return d.TakeParameterSet(CTarget::LoadRestoredParameterSet(file, error), CString());
         },
         true},
        {"loaded, never taken", [](CDrive& d) { return d.LoadParameterSet(CString()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A drive for each case, so that the number of replaced trees starts from none and the one
        // never taken is freed at the end of the loop body.
        CDrive replacing{Record(folder.Path())};
        replacing.SetDriveParameter(HolderFor(kRegisterParameterFile));
        CParameter* held = drivetest::FirstParameter(replacing);
        ASSERT_NE(nullptr, held);
        const CString name = held->GetName();
        // The same write is repeated after the replacement. As it succeeds here, a failure there
        // can only come from the replacement.
        ASSERT_TRUE(held->SetDWValue(held->GetDWValue(), false));

        ASSERT_TRUE(c.replace(replacing));
        CParameter* current = drivetest::FirstParameter(replacing);
        ASSERT_NE(nullptr, current);
        // Both trees are alive at this point, so different addresses really mean different
        // parameters.
        EXPECT_NE(held, current);
        EXPECT_EQ(name, current->GetName());
        // The old tree is no longer the drive's, but whole.
        EXPECT_EQ(name, held->GetName());
        EXPECT_TRUE(held->SetDWValue(held->GetDWValue(), false));
        EXPECT_EQ(CString(replacing.GetDriveParameterPath()), file);
        if (!c.programTakes) continue;

        // The old tree changes hands: it now lives as long as this object, and held must not be
        // used after that.
        std::unique_ptr<CRetiredTrees> replaced = replacing.TakeReplacedTrees();
        ASSERT_NE(nullptr, replaced);
        EXPECT_EQ(1u, replaced->Count());
        EXPECT_EQ(nullptr, replacing.TakeReplacedTrees());   // handed out once
        EXPECT_EQ(name, held->GetName());                    // whole until the program frees it
    }
    EXPECT_TRUE(m_messages.empty());
}

// A window lists the groups of the drive's I/O table: a table built again keeps
// the one before whole alike.
TEST_F(DriveTest, AReplacedIOTableStaysWholeUntilTheProgramFreesIt) {
    // The child gets the address of the root as its parent. That stays right when the root is
    // moved into the table, since moving a unique_ptr passes the object on without changing its
    // address.
    auto table = [] {
        auto root = std::make_unique<CParameterGroup>(nullptr);
        root->AddChild(std::make_unique<CParameterGroup>(root.get(), L"Inputs", L"1", 0, 0, false));
        return std::make_unique<CIOMappingTable>(std::move(root), nullptr);
    };
    drive.SetIOMappingTable(table());
    // A plain pointer into the first table, as a window would keep it. It owns nothing and relies
    // on the drive to keep the replaced table.
    CParameterSet* listed = drive.GetIOMappingTable()->GetIORoot()->Children().front().get();
    drive.SetIOMappingTable(table());
    EXPECT_NE(listed, drive.GetIOMappingTable()->GetIORoot()->Children().front().get());
    EXPECT_EQ(CString(L"Inputs"), listed->GetName());
    std::unique_ptr<CRetiredTrees> replaced = drive.TakeReplacedTrees();
    ASSERT_NE(nullptr, replaced);
    // The first table replaced nothing, so the two calls of SetIOMappingTable leave one retired
    // tree.
    EXPECT_EQ(1u, replaced->Count());
}

TEST_F(DriveTest, ReidentifyingWithoutARecordFailsAndSaysSoOnce) {
    CDrive bare(nullptr);
    EXPECT_FALSE(bare.ReidentifyDrive());
    // The failure goes to the error store, not to the message recorder. Comparing the whole list
    // shows that text 335 was stored exactly once.
    EXPECT_EQ(Errors(), CStringArray{Text(335)});
}

TEST_F(DriveTest, ReplacedDriveTextsAreFreed) {
    // Under the leak checker: the first texts must not outlive their replacement.
    drive.SetDriveTexts(std::make_unique<CSAPDriveTexts>());
    auto second = std::make_unique<CSAPDriveTexts>();
    // Taken before the move, which leaves second empty.
    CSAPDriveTexts* kept = second.get();
    drive.SetDriveTexts(std::move(second));
    EXPECT_EQ(kept, drive.GetDriveTexts());
}

// A retired drive fails every operation that would reach the bus or hand out its
// tree, silently (no part is "missing"), while what was handed out before stays
// whole for whoever still holds it.
TEST_F(DriveTest, ARetiredDriveFailsEveryOperationSilentlyButKeepsWhatItHandedOut) {
    // Everything that is looked at again after Retire, the tree and a monitor, has to be handed
    // out before it.
    drive.SetDriveParameter(HolderFor(kRegisterParameterFile));
    CParameterSet* root = nullptr;
    ASSERT_TRUE(drive.GetParameterSet(root));
    CDriveMonitor* monitor = drive.AddDriveMonitor();
    ASSERT_NE(nullptr, monitor);
    monitor->SetMonitorRegister(105);
    drive.Retire();
    ASSERT_TRUE(drive.IsRetired());
    // What was shown up to here does not count; from now on silence is required.
    m_messages.clear();

    // As in the parameter set test, a pointer with a meaningless value shows that the refused call
    // sets it to null.
    CParameterSet* after = reinterpret_cast<CParameterSet*>(1);
    EXPECT_FALSE(drive.GetParameterSet(after));
    EXPECT_EQ(nullptr, after);
    bool changed = false;
    // Must still be 7 at the end: a refused wizard does not write its result.
    int result = 7;
    // Brought to one form in which false means refused. Pointers are compared with null. The
    // wizard loader answers with a text that is empty on success, so IsEmpty() being false means
    // it has returned a reason.
    const std::function<bool()> failures[] = {
        [&] { return drive.Upload(); },
        [&] { return drive.Download(); },
        [&] { return drive.DownloadIDRunResults(); },
        [&] { return drive.SaveParameterSet(folder.Path() + L"/saved.par"); },
        [&] { return drive.LoadParameterSet(CString()); },
        [&] { return drive.ReloadParameterStructure(changed); },
        [&] { return drive.ReidentifyDrive(); },
        [&] { return drive.SetRemoteMode(); },
        [&] { return drive.UpdateDriveStatus(); },
        [&] { return drive.IsRunning(); },
        [&] { return drive.StartMonitor(0); },
        [&] { return drive.RemoveDriveMonitor(-1); },
        [&] { return drive.AddDriveMonitor() != nullptr; },
        [&] { return drive.GetDriveMonitor(0) != nullptr; },
        [&] { return drive.GetControlPanel() != nullptr; },
        [&] { return drive.GetIOMappingTable() != nullptr; },
        [&] { return drive.LoadCommissionWizard(result).IsEmpty(); },
    };
    for (std::size_t i = 0; i < std::size(failures); ++i) EXPECT_FALSE(failures[i]()) << "operation " << i;
    // These return nothing, so silence is the whole check. It means something because this drive
    // has no control panel: before Retire, Start and SetReference would each have shown the
    // message about the missing part.
    drive.Start();
    drive.SetReference(5);
    drive.StartStatusUpdate();
    EXPECT_EQ(7, result);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(Errors().empty());

    // The identification stays, and what was handed out before is whole.
    EXPECT_EQ(CString(L"MVR720"), drive.GetDriveTypeName());
    EXPECT_EQ(CString(L"MVR720"), root->GetName());
    EXPECT_EQ(105, monitor->GetMonitorRegister());
}

// ---- wizard plug-ins ----

class WizardLoading : public DriveTest {
protected:
    void Install(const std::string& plugin, const std::filesystem::path& to) {
        // copy_file does not create folders, and some tests install into one that does not exist
        // yet.
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(std::filesystem::path(PVN_TEST_WIZARD_DIR) / plugin, to,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::path Folder() const { return folder.Path().ToUtf8(); }
    // Both operations with the wizard entry; the text of the one that runs it.
    CString Load(const CString& wizardFile, int& result) {
        // Needs a drive with a record. The test of a drive without one therefore calls the two
        // operations directly.
        drive.GetDriveInfo()->SetWizardFile(wizardFile);
        const CString checked = drive.CheckCommissionWizard();
        const CString loaded = drive.LoadCommissionWizard(result);
        // The check has to give the same text as the run for the same name, so a caller can rely
        // on it before starting a wizard. It gets no result to fill in.
        EXPECT_EQ(checked, loaded);
        return loaded;
    }
    // Builds the expected text 353: the path of the wizard in the first place, the reason in the
    // second.
    CString CannotLoad(const CString& path, const CString& reason) {
        return CLibraryFrame::ReplaceAll(CLibraryFrame::ReplaceAll(Text(353), L"REPLACE1", path), L"REPLACE2",
                                         reason);
    }
};

TEST_F(WizardLoading, TheFourFailuresLeaveTheResultUntouched) {
    Install("NoEntryWizard.so", Folder() / "NoEntry.so");
    // An arbitrary value that none of the failures may change; it is checked once, after the last
    // of them.
    int result = 17;
    CDrive bare(nullptr);
    // The texts tell the reasons apart: 66 for a drive without a record, 67 for an empty file
    // name, 68 for a library without the wizard's entry, and 353 for one that cannot be loaded.
    EXPECT_EQ(Text(66), bare.CheckCommissionWizard());
    EXPECT_EQ(Text(66), bare.LoadCommissionWizard(result));
    EXPECT_EQ(Text(67), Load(CString(), result));
    EXPECT_EQ(Text(68), Load(L"NoEntry.so", result));

    const CString missing = Load(L"Missing.dll", result);
    const CString path = folder.Path() + L"/Missing.so";
    pvn::SharedLibrary loader;
    // Loading the same missing file directly yields the loader's own reason, which the drive's
    // message has to contain. The path ends in .so although the name given was Missing.dll.
    ASSERT_FALSE(loader.Load(path.ToUtf8()));
    EXPECT_EQ(CannotLoad(path, loader.ErrorText()), missing);
    EXPECT_NE(-1, missing.Find(L"cannot open shared object file"));
    EXPECT_EQ(17, result);
}

TEST_F(WizardLoading, TheWizardRunsOnTheDriveAndItsResultPassesUnchanged) {
    Install("ResultWizard.so", Folder() / "ResultWizard.so");
    int result = 0;
    EXPECT_EQ(CString(), Load(L"ResultWizard.dll", result));   // a Windows name means the .so
    // Outside the range of 16 bits on purpose: cut to a WORD and read as signed, -70004 would turn
    // into -4468. Getting it back whole shows that the result stays an int all the way.
    EXPECT_EQ(-70004, result);
    EXPECT_EQ(CString(), Load(L"ResultWizard.so", result));
    EXPECT_EQ(-70004, result);

    CDrive slashed(Record(folder.Path() + L"/"));   // a folder named with its separator
    slashed.GetDriveInfo()->SetWizardFile(L"ResultWizard.so");
    // Cleared, so that the value checked below must come from this run and not from the one
    // before.
    result = 0;
    EXPECT_EQ(CString(), slashed.LoadCommissionWizard(result));
    EXPECT_EQ(-70004, result);
}

TEST_F(WizardLoading, ANameWithAPathIsRefused) {
    // Each name would reach a loadable wizard if paths were followed.
    Install("ResultWizard.so", Folder() / "sub" / "ResultWizard.so");
    // A folder beside the temporary one, named after it with "-out" added. It is what the name
    // beginning with "../" would reach.
    Install("ResultWizard.so", Folder().parent_path() / (Folder().filename().string() + "-out") / "ResultWizard.so");
    const CString outside = CString::FromUtf8(Folder().filename().string() + "-out");
    const CString absolute = CString::FromUtf8((Folder() / "sub" / "ResultWizard.so").string());
    // Covers a subfolder with either separator, a way out of the folder, an absolute path and the
    // bare "..", which has no separator at all.
    for (const CString& name : {CString(L"sub/ResultWizard.so"), CString(L"sub\\ResultWizard.dll"),
                                L"../" + outside + L"/ResultWizard.so", absolute, CString(L"..")}) {
        int result = 5;
        const CString text = Load(name, result);
        // Text 930 as the reason, not a text of the loader, shows that the name itself was refused
        // before any attempt to load it.
        EXPECT_EQ(CannotLoad(drive.GetDriveInfo()->GetWizardPath(),
                             CLibraryFrame::LoadText(930)),
                  text)
            << name.ToUtf8();
        EXPECT_EQ(5, result);
    }
    // This folder lies outside the temporary one and has to be removed separately. The checks
    // above are EXPECTs, so the line is reached even when one of them fails.
    std::filesystem::remove_all(Folder().parent_path() / (Folder().filename().string() + "-out"));
}
