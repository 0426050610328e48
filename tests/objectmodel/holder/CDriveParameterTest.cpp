// The parameter set holder over parameter text files, and restored sets: which
// roots count as large drives, re-rooting, failed reads that keep what was
// there, and the large-drive records of backup-extension files.
#include <sys/resource.h>

#include <csignal>
#include <memory>

#include "CControlParameter.h"
#include "CDriveInfo.h"
#include "CModelExchange.h"
#include "CDriveParameter.h"
#include "CLargeDriveBackupData.h"
#include "CLibraryFrame.h"
#include "CParameterGroup.h"
#include "CTarget.h"
#include "FilesTestSupport.h"
#include "LargeDriveTestSupport.h"
#include "ParameterTestSupport.h"

namespace {

// A parameter file of two groups with values; the name goes on the version line.
std::string ParameterFile(const std::string& name) {
    // The last filled field of a signal row is its value, 120 for SPEED; a saved tree leaves it
    // out.
    return name + ";ASLD7110;AMXR7110\r\n"
                  "1;-1;0;ACTUAL SIGNALS;\r\n"
                  "01;257;2;SPEED;-18000;18000;1;rpm;108;;120;\r\n"
                  "10;-1;0;START/STOP;\r\n"
                  "01;2561;1;EXT1 COMMANDS;0;10;1;;126;;3;\r\n";
}

// A written file's text in UTF-8, whether it was written 8-bit or UTF-16.
std::string TextOf(const std::filesystem::path& path) {
    const std::string bytes = pvntest::ReadBytes(path);
    // The search from position 0 only asks whether the text starts with the mark. Text without one
    // is passed on unchanged, which equals UTF-8 as long as it is plain ASCII, as in these files.
    if (bytes.rfind("\xFF\xFE", 0) == 0) return CString::FromUtf16LE(std::string_view(bytes).substr(2)).ToUtf8();
    return bytes;
}

class DriveParameter : public pvntest::FileTest {
protected:
    CString Write(const std::string& name, const std::string& bytes) {
        pvntest::WriteBytes(Path(name), bytes);
        return WidePath(name);
    }
    // Follows the holder's root slot anew on each call, so it sees a root that was replaced in
    // between. The cast gives null when there is no root.
    static CParameterGroup* Root(const CDriveParameter& holder) {
        return dynamic_cast<CParameterGroup*>(*holder.GetRootGroupRef());
    }
    // Gives null for a missing root, for one that is not a group and for one without children.
    static CParameterGroup* FirstGroup(CParameterSet* root) {
        auto* group = dynamic_cast<CParameterGroup*>(root);
        return group && !group->Children().empty() ? dynamic_cast<CParameterGroup*>(group->Children().front().get())
                                                   : nullptr;
    }
    // Builds the expected message from the language library's text 1, so the wording is not
    // repeated here. It needs the library that the fixture's set-up registers.
    static CString MissingFile(const CString& path) {
        return CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(1), L"REPLACENAME", path);
    }

    // Loaded roots keep a pointer to this target; as a fixture member it outlives the holders
    // local to a test.
    testsupport::FakeTarget m_drive;
};

TEST_F(DriveParameter, TheRootsNameTellsALargeDrive) {
    struct Case {
        const char* name;
        bool holderMarks;     // exact name
        bool restoredMarks;   // "mvr" with "936" or "918" anywhere
    };
    // The same file goes through two rules, both blind to case. The holder wants the whole name,
    // so "MVR936 Standard" does not count; a restored set needs only the parts, so even "xMvr918y"
    // counts. "GVR936" lacks the first part and "MVR612" the second, and both rules refuse them.
    const Case cases[] = {
        {"MVR936", true, true},       {"mvr918", true, true},       {"MVR936 Standard", false, true},
        {"xMvr918y", false, true},    {"GVR936", false, false},     {"MVR612", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = Write("set.par", ParameterFile(c.name));
        CDriveParameter holder;
        holder.SetPath(path);
        // An empty string means success; any other result is the error text.
        ASSERT_EQ(holder.LoadFromFile(&m_drive), CString());
        EXPECT_EQ(Root(holder)->IsLargeDrive(), c.holderMarks);
        // The mark must reach the groups below the root, not just the root itself.
        EXPECT_EQ(FirstGroup(Root(holder))->IsLargeDrive(), c.holderMarks);
        EXPECT_EQ(Root(holder)->GetTarget(), &m_drive);

        // Starts with old text to show that a successful load clears it.
        CString error = L"old";
        const std::unique_ptr<CParameterSet> restored = CDriveParameter::LoadRestoredSet(path, error);
        ASSERT_TRUE(restored);
        EXPECT_EQ(error, CString());
        EXPECT_EQ(restored->IsLargeDrive(), c.restoredMarks);
        EXPECT_EQ(FirstGroup(restored.get())->IsLargeDrive(), c.restoredMarks);
        EXPECT_EQ(restored->GetTarget(), nullptr);
    }
}

TEST_F(DriveParameter, AFailedReadKeepsRootPathAndFlag) {
    CDriveParameter holder;
    // This points to the holder's slot, not to a set, so it stays valid while roots are exchanged
    // and shows which one is current.
    CParameterSet* const* current = holder.GetRootGroupRef();
    EXPECT_EQ(*current, nullptr);
    holder.CreateEmptySet();
    CParameterSet* const empty = *current;
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(holder.IsEmptySet());

    const CString missing = WidePath("missing.par");
    holder.SetPath(missing);
    EXPECT_EQ(holder.LoadFromFile(&m_drive), MissingFile(missing));
    EXPECT_EQ(*current, empty);
    EXPECT_TRUE(holder.IsEmptySet());
    // The path was set before the read, and the failed read does not put the earlier one back.
    EXPECT_EQ(holder.GetPath(), missing);

    // A document without its header line is not read at all.
    holder.SetPath(Write("set.pvp", ParameterFile("MVR936")));
    EXPECT_NE(holder.LoadFromFile(&m_drive), CString());
    EXPECT_EQ(*current, empty);

    holder.SetPath(Write("set.par", ParameterFile("MVR936")));
    EXPECT_EQ(holder.LoadFromFile(&m_drive), CString());
    EXPECT_NE(*current, empty);
    EXPECT_EQ((*current)->GetName(), CString(L"MVR936"));
    // The read that succeeded ends the empty state, which both failed reads had left alone.
    EXPECT_FALSE(holder.IsEmptySet());
}

TEST_F(DriveParameter, WithoutARoot) {
    CDriveParameter holder;
    // Without a root there is nothing to change, so the setters answer false instead of creating
    // one.
    EXPECT_FALSE(holder.UpdateSlaveAddress(3));
    EXPECT_FALSE(holder.SetRootInfo(L"MVR936", L"ASLD7110", L"AMXR7110"));
    holder.SetPath(WidePath("out.par"));
    EXPECT_EQ(holder.Save(), CString(L"There was no valid rootgroup (must be given as attribute)."));
    // The refused save must not leave even an empty file at the path.
    EXPECT_FALSE(std::filesystem::exists(Path("out.par")));
}

TEST_F(DriveParameter, EmptySetsAndRootInformation) {
    CDriveParameter holder;
    holder.CreateEmptyLargeDriveSet();
    EXPECT_TRUE(holder.IsEmptySet());
    EXPECT_TRUE(Root(holder)->IsLargeDrive());
    EXPECT_EQ(Root(holder)->GetTarget(), nullptr);
    ASSERT_TRUE(holder.SetRootInfo(L"MVR936", L"ASLD7110", L"AMXR7110"));
    EXPECT_EQ(Root(holder)->GetName(), CString(L"MVR936"));
    EXPECT_EQ(Root(holder)->GetOsVersion(), CString(L"ASLD7110"));
    EXPECT_EQ(Root(holder)->GetHwVersion(), CString(L"AMXR7110"));
    EXPECT_TRUE(holder.UpdateSlaveAddress(3));

    holder.CreateEmptySet();
    // The mark belongs to the root: the new ordinary set takes nothing over from the large-drive
    // set it replaces.
    EXPECT_FALSE(Root(holder)->IsLargeDrive());
}

TEST_F(DriveParameter, SaveWritesTheTreeWithoutValues) {
    CDriveParameter holder;
    holder.SetPath(Write("in.par", ParameterFile("MVR612")));
    // A file can be loaded without a drive; the root then has no target.
    ASSERT_EQ(holder.LoadFromFile(nullptr), CString());
    holder.SetPath(WidePath("out.par"));
    ASSERT_EQ(holder.Save(), CString());
    const std::string written = TextOf(Path("out.par"));
    // In the input this row went on after "108;" with an empty field and the value 120. Here the
    // line end must follow directly, which shows that both are gone.
    EXPECT_NE(written.find("01;257;2;SPEED;-18000;18000;1;rpm;108;\r\n"), std::string::npos) << written;

    // A fresh holder reads the file back, so a tree saved without values is still valid input.
    CDriveParameter again;
    again.SetPath(WidePath("out.par"));
    ASSERT_EQ(again.LoadFromFile(nullptr), CString());
    EXPECT_EQ(Root(again)->GetName(), CString(L"MVR612"));
}

// Large-drive data of a restored set, as a backup restored from file carries it.
std::unique_ptr<CLargeDriveBackupData> BackupData() {
    auto data = std::make_unique<CLargeDriveBackupData>();
    // Builds one parameter addressed by group and index; the caller passes its ownership on to the
    // data.
    auto item = [](WORD group, WORD index, DWORD value) {
        auto parameter = std::make_unique<CControlParameter>();
        parameter->SetLargeDriveParameter(group, index);
        parameter->SetDWValue(value);
        return parameter;
    };
    data->AddCheckParameter(item(33, 1, 7110));
    data->SetLockParameter(item(16, 2, 358));
    data->AddIDRunParameter(item(97, 1, 1001));
    // A pause has no group or index and is told apart by its unit. It sits in the same list as the
    // run parameters, so its place among them is kept.
    auto pause = std::make_unique<CControlParameter>();
    pause->SetDWValue(2);
    pause->SetUnit(CLargeDriveBackupData::kPauseUnit);
    data->AddIDRunParameter(std::move(pause));
    return data;
}

TEST_F(DriveParameter, OnlyBackupExtensionFilesOfLargeDrivesGetTheirRecords) {
    CString error;
    const std::unique_ptr<CParameterSet> set =
        CDriveParameter::LoadRestoredSet(Write("set.par", ParameterFile("MVR936")), error);
    ASSERT_TRUE(set);
    auto* root = dynamic_cast<CParameterGroup*>(set.get());
    root->SetLargeDriveBackupData(BackupData());
    // Each record holds kind, group, index and value: group 33, index 1, value 7110 becomes
    // "bck;chk;33;1;7110". The pause has no address and is written with zeros, as "sleep;0;0;2".
    const std::string records = "bck;chk;33;1;7110\r\nbck;lck;16;2;358\r\nbck;run;97;1;1001\r\nbck;sleep;0;0;2\r\n";
    // The extension decides, whatever its case: both backup names get the records, the document
    // does not, although the set is the same.
    for (const char* name : {"backup.pvb", "backup.PVB", "document.pvp"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(CTarget::SaveRestoredParameterSet(set.get(), WidePath(name), error));
        EXPECT_EQ(error, CString());
        const std::string written = TextOf(Path(name));
        const bool backup = std::string(name) != "document.pvp";
        // Searching for the four records as one block also checks their order and that nothing
        // stands between them.
        EXPECT_EQ(written.find(records) != std::string::npos, backup) << written;
    }
    CErrorStorage::ClearErrorArray();   // no drive answered the refreshing reads

    // Read back, the records are the restored set's large-drive data.
    const std::unique_ptr<CParameterSet> restored = CTarget::LoadRestoredParameterSet(WidePath("backup.pvb"), error);
    ASSERT_TRUE(restored) << error.ToUtf8();
    // This pointer looks into data owned by the restored set, so it must not be used after the set
    // is gone.
    const CLargeDriveBackupData* data = dynamic_cast<CParameterGroup*>(restored.get())->GetLargeDriveBackupData();
    ASSERT_NE(data, nullptr);
    // The sizes are asserted, not just expected, because the elements are accessed right
    // afterwards.
    ASSERT_EQ(data->GetCheckParameters().size(), 1u);
    EXPECT_EQ(data->GetCheckParameters()[0]->GetDWValue(), 7110u);
    ASSERT_NE(data->GetLockParameter(), nullptr);
    ASSERT_EQ(data->GetIDRunParameters().size(), 2u);
    // The pause must come back second, behind the run parameter it followed when saved.
    EXPECT_TRUE(CLargeDriveBackupData::IsPause(*data->GetIDRunParameters()[1]));
}

// A large drive's backup is one write: when the whole file cannot be written
// (here the file system's size limit lies between the tree and the whole file),
// the save fails with the reason and the old backup stays as it was.
TEST_F(DriveParameter, ALargeDriveBackupThatCannotBeWrittenWholeFailsAndKeepsTheOldFile) {
    CString error;
    const std::unique_ptr<CParameterSet> set =
        CDriveParameter::LoadRestoredSet(Write("set.par", ParameterFile("MVR936")), error);
    ASSERT_TRUE(set);
    dynamic_cast<CParameterGroup*>(set.get())->SetLargeDriveBackupData(BackupData());
    // Saving the same set as a document leaves the records out, which gives the size of the tree
    // alone.
    ASSERT_TRUE(CTarget::SaveRestoredParameterSet(set.get(), WidePath("tree only.pvp"), error));
    const auto treeSize = std::filesystem::file_size(Path("tree only.pvp"));
    const std::string old = "the backup of yesterday";
    pvntest::WriteBytes(Path("Sicherung ä.pvb"), old);

    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a file grows past the limit. Ignored, it lets
    // the write fail with an error the save can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Eight bytes more than the tree leave no room for the records, which take 73 characters. Only
    // the soft limit is lowered, so the process may raise it again without special rights.
    limited.rlim_cur = static_cast<rlim_t>(treeSize + 8);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is kept and checked later: an assertion that returned here would leave the limit
    // and the ignored signal in force for the tests that follow.
    const bool saved_ok = CTarget::SaveRestoredParameterSet(set.get(), WidePath("Sicherung ä.pvb"), error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    CErrorStorage::ClearErrorArray();   // no drive answered the refreshing reads

    EXPECT_FALSE(saved_ok);
    // The file opened: it is the write that failed, and the text says so.
    const CString writeFailed = CLibraryFrame::LoadText(907);
    // The message starts with library text 907 and goes on with the reason, so just its beginning
    // is compared.
    EXPECT_EQ(error.Left(writeFailed.GetLength()), writeFailed) << error.ToUtf8();
    EXPECT_NE(error.Find(L"File too large"), -1) << error.ToUtf8();
    // The old bytes survive because a write that fails partway never replaces the file.
    EXPECT_EQ(pvntest::ReadBytes(Path("Sicherung ä.pvb")), old);
}

TEST_F(DriveParameter, RestoredSetsThatCannotBeReadOrWritten) {
    CString error;
    const CString missing = WidePath("missing.pvp");
    EXPECT_EQ(CTarget::LoadRestoredParameterSet(missing, error), nullptr);
    // A restored set reports a missing file with the same text as the holder does.
    EXPECT_EQ(error, MissingFile(missing));

    // Without a set nothing is written, and the save says so.
    EXPECT_FALSE(CDriveParameter::SaveRestoredSet(nullptr, WidePath("none.pvp"), error));
    EXPECT_EQ(error, CString(L"There was no valid rootgroup (must be given as attribute)."));
    EXPECT_FALSE(std::filesystem::exists(Path("none.pvp")));
}

// The group list of a panel-link drive, read through the library from a drive
// model in the same process.
TEST_F(DriveParameter, TheTreeOfALargeDriveIsReadFromItsGroupList) {
    const std::unique_ptr<CPanelLinkDriveModel> model = holdertest::MakeLargeDrive();
    model->AddGroup({1, L"ACTUAL SIGNALS", 1, 1}, 2);
    model->AddGroup({16, L"SYSTEM CTR INPUTS", 2, 2}, 1);
    model->AddGroup({33, L"INFORMATION", 1, 3}, 1);
    // Connects the library's calls to the model. The model is declared first and so outlives the
    // exchange that points to it.
    CModelExchange bus(nullptr, model.get());
    CDriveInfo info(pvntest::Wide(m_dir));
    bool unsupported = false;
    // The drive must be identified before the stub is given the information, since the structure
    // is read through that stub.
    ASSERT_TRUE(info.IdentifyLargeDrive(L"MVR936", L"ASLD7110", unsupported));
    holdertest::CLargeDriveStub drive;
    drive.info = &info;

    CDriveParameter holder;
    // Starting from an empty, ordinary set shows that the read both ends the empty state and marks
    // the root as a large drive.
    holder.CreateEmptySet();
    ASSERT_EQ(holder.ReadLargeDriveStructure(&drive, L"MVR936", L"ASLD7110", L"AMXR7110"), CString());
    CParameterGroup* root = Root(holder);
    EXPECT_FALSE(holder.IsEmptySet());
    EXPECT_TRUE(root->IsLargeDrive());
    // The root points to the stub, which is declared before the holder and is therefore destroyed
    // after it.
    EXPECT_EQ(root->GetTarget(), &drive);
    EXPECT_EQ(root->GetName(), CString(L"MVR936"));
    EXPECT_EQ(root->GetOsVersion(), CString(L"ASLD7110"));
    EXPECT_EQ(root->GetHwVersion(), CString(L"AMXR7110"));
    std::vector<CString> groups;
    for (const auto& group : root->Children()) groups.push_back(group->GetIndex());
    // The groups keep the order of the drive's list, and their index is the group number as text.
    EXPECT_EQ(groups, (std::vector<CString>{L"1", L"16", L"33"}));

    // A drive that stops answering leaves the tree that was read.
    bus.silent = true;
    EXPECT_NE(holder.ReadStructureFromDrive(&drive), CString());
    // The other name and versions must not reach the root when the read fails, or the old tree
    // would carry the wrong identity.
    EXPECT_NE(holder.ReadLargeDriveStructure(&drive, L"OTHER", L"x", L"y"), CString());
    // The same object must still be in place, not an equal copy; the name check below relies on
    // this pointer too.
    EXPECT_EQ(Root(holder), root);
    EXPECT_EQ(root->GetName(), CString(L"MVR936"));
}

} // namespace
