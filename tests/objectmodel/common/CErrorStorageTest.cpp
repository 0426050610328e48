/*
 * Checks the shared store of error and warning texts through its static functions, first from one
 * thread and then under contention. The fixture empties both arrays before and after each test
 * because the store outlives the test objects. Texts reach it either directly or by number, where
 * the number is looked up in the language library set on CTarget. The threaded tests join their
 * threads before the final counts, so those counts see every add.
 */
#include "CErrorStorage.h"
#include "CTarget.h"

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {
class ErrorStorageTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override {
        Clear();
        // A test may have pointed the handle at a library local to its body, which is gone by now,
        // so the next test must not inherit it.
        CTarget::SetResourceHandle(nullptr);
    }
    static void Clear() {
        CErrorStorage::ClearErrorArray();
        CErrorStorage::ClearWarningArray();
    }
};
} // namespace

TEST_F(ErrorStorageTest, AddKeepsOrderAndDuplicatesAndIgnoresEmpty) {
    CErrorStorage::AddError(L"");
    EXPECT_EQ(CErrorStorage::IsError(), 0);
    CErrorStorage::AddError(L"b");
    CErrorStorage::AddError(L"a");
    CErrorStorage::AddError(L"b");
    EXPECT_EQ(CErrorStorage::IsError(), 1);
    EXPECT_EQ(CErrorStorage::GetErrorArray(), (CStringArray{L"b", L"a", L"b"}));
    EXPECT_EQ(CErrorStorage::IsWarning(), 0);
}

TEST_F(ErrorStorageTest, ClearEmptiesOneKindAndLeavesCopiesAndTheOtherKindAlone) {
    CErrorStorage::AddError(L"e");
    CErrorStorage::AddWarning(L"w");
    const CStringArray before = CErrorStorage::GetErrorArray();
    CErrorStorage::ClearErrorArray();
    CErrorStorage::AddError(L"later");
    EXPECT_EQ(before, CStringArray{L"e"});
    EXPECT_EQ(CErrorStorage::GetErrorArray(), CStringArray{L"later"});
    CErrorStorage::ClearErrorArray();
    EXPECT_EQ(CErrorStorage::IsError(), 0);
    EXPECT_TRUE(CErrorStorage::GetErrorArray().empty());
    EXPECT_EQ(CErrorStorage::IsWarning(), 1);
    EXPECT_EQ(CErrorStorage::GetWarningArray(), CStringArray{L"w"});
}

TEST_F(ErrorStorageTest, TextsByNumberNeedTheLanguageLibrary) {
    CErrorStorage::AddError(43u);   // no handle yet: nothing added
    EXPECT_EQ(CErrorStorage::IsError(), 0);

    const PvnStringEntry table[] = {{43, "not supported"}};
    pvn::LanguageLibrary library;
    library.LoadFromTable(table, 1);
    CTarget::SetResourceHandle(&library);
    CErrorStorage::AddWarning(43u);
    CErrorStorage::AddWarning(44u);  // missing number: nothing added
    EXPECT_EQ(CErrorStorage::GetWarningArray(), CStringArray{L"not supported"});
}

TEST_F(ErrorStorageTest, ConcurrentWritersWhileAReaderTakesLoseNothing) {
    constexpr int kWriters = 4;
    constexpr int kPerWriter = 2000;
    std::atomic<bool> writing{true};
    std::size_t taken = 0;
    std::thread reader([&] {
        while (writing.load()) taken += CErrorStorage::TakeErrors().size();
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([w] {
            for (int i = 0; i < kPerWriter; ++i) CErrorStorage::AddError(CString::FormatC(L"%d-%d", w, i));
        });
    }
    for (auto& t : writers) t.join();
    // Cleared only after the writers have joined, so the reader keeps competing with them during
    // the whole of the adding.
    writing = false;
    reader.join();
    // Picks up texts added after the reader's last take. The plain counter can be used here
    // because the join above has ended the reader thread.
    taken += CErrorStorage::TakeErrors().size();
    EXPECT_EQ(taken, static_cast<std::size_t>(kWriters * kPerWriter));
    EXPECT_EQ(CErrorStorage::IsError(), 0);
}

// A window timer reads the arrays while timer threads add and the window clears:
// each array handed out is one the store held at some moment, its texts in the
// order they were added, whatever happens to the store afterwards.
TEST_F(ErrorStorageTest, ArraysHandedOutAreSnapshotsWhileOtherThreadsAddAndClear) {
    constexpr int kTexts = 4000;
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        for (int i = 0; i < kTexts; ++i) {
            CErrorStorage::AddError(CString::FormatC(L"%d", i));
            CErrorStorage::AddWarning(CString::FormatC(L"%d", i));
            // The clear follows every 64th add, so a snapshot holds 64 warnings at most, for
            // instance 0 to 63 or 64 to 127. Errors are not cleared here, which is why all 4000
            // must remain at the end.
            if (i % 64 == 63) CErrorStorage::ClearWarningArray();
        }
        writing = false;
    });
    // Each text must be its predecessor plus one: 64, 65, 66 passes, while 64, 66 fails as a lost
    // or misplaced text. Empty and one-element arrays pass.
    auto consecutive = [](const CStringArray& texts) {
        for (std::size_t i = 1; i < texts.size(); ++i)
            if (std::stoi(texts[i].ToUtf8()) != std::stoi(texts[i - 1].ToUtf8()) + 1) return false;
        return true;
    };
    bool snapshots = true;
    while (writing.load()) {
        const CStringArray errors = CErrorStorage::GetErrorArray();
        const CStringArray warnings = CErrorStorage::GetWarningArray();
        snapshots = snapshots && consecutive(errors) && consecutive(warnings) && warnings.size() <= 64u;
    }
    writer.join();
    EXPECT_TRUE(snapshots);
    EXPECT_EQ(CErrorStorage::GetErrorArray().size(), static_cast<std::size_t>(kTexts));
}
