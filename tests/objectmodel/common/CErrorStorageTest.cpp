#include "CErrorStorage.h"
#include "CTarget.h"

#include <thread>

#include <gtest/gtest.h>

namespace {
class ErrorStorageTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override {
        Clear();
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
    EXPECT_EQ(*CErrorStorage::GetErrorArray(), (CStringArray{L"b", L"a", L"b"}));
    EXPECT_EQ(CErrorStorage::IsWarning(), 0);
}

TEST_F(ErrorStorageTest, ClearKeepsTheSameArrayAndLeavesWarnings) {
    CErrorStorage::AddError(L"e");
    CErrorStorage::AddWarning(L"w");
    CStringArray* before = CErrorStorage::GetErrorArray();
    CErrorStorage::ClearErrorArray();
    EXPECT_EQ(CErrorStorage::IsError(), 0);
    EXPECT_EQ(CErrorStorage::GetErrorArray(), before);
    EXPECT_TRUE(before->empty());
    EXPECT_EQ(CErrorStorage::IsWarning(), 1);
    EXPECT_EQ(*CErrorStorage::GetWarningArray(), CStringArray{L"w"});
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
    EXPECT_EQ(*CErrorStorage::GetWarningArray(), CStringArray{L"not supported"});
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
    writing = false;
    reader.join();
    taken += CErrorStorage::TakeErrors().size();
    EXPECT_EQ(taken, static_cast<std::size_t>(kWriters * kPerWriter));
    EXPECT_EQ(CErrorStorage::IsError(), 0);
}
