// The memory of tree nodes: nodes made on one thread are dropped on others while
// the first goes on making more, and a node's texts change in place.
#include "CNodePool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "CParameter.h"
#include "CParameterGroup.h"

namespace {

std::unique_ptr<CParameterGroup> TreeOf(int parameters) {
    auto root = std::make_unique<CParameterGroup>(nullptr);
    auto group = std::make_unique<CParameterGroup>(root.get(), L"GROUP", L"1", 0, 0, false);
    for (int i = 0; i < parameters; ++i) {
        const CString index = CString::FormatC(L"%d", i);
        group->AddChild(std::make_unique<CParameter>(group.get(), index, L"NAME " + index, static_cast<WORD>(i), 1, 0.0,
                                                     10.0, 1, L"Hz", 8, nullptr, 0));
    }
    root->AddChild(std::move(group));
    return root;
}

TEST(NodePoolTest, BlocksAreAlignedApartAndKeepWhatIsWrittenIntoThem) {
    std::vector<void*> blocks;
    std::set<std::uintptr_t> starts;
    for (std::size_t size : {1u, 16u, 100u, 336u, 4000u, 200000u}) {
        for (int i = 0; i < 300; ++i) {
            auto* block = static_cast<unsigned char*>(CNodePool::Allocate(size));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
            std::fill(block, block + size, static_cast<unsigned char>(i));
            blocks.push_back(block);
            starts.insert(reinterpret_cast<std::uintptr_t>(block));
        }
    }
    EXPECT_EQ(starts.size(), blocks.size());
    std::size_t at = 0;
    for (std::size_t size : {1u, 16u, 100u, 336u, 4000u, 200000u})
        for (int i = 0; i < 300; ++i, ++at) {
            const auto* block = static_cast<unsigned char*>(blocks[at]);
            EXPECT_EQ(block[0], static_cast<unsigned char>(i));
            EXPECT_EQ(block[size - 1], static_cast<unsigned char>(i));
        }
    for (void* block : blocks) CNodePool::Release(block);
    CNodePool::Release(nullptr);
}

TEST(NodePoolTest, TreesMadeOnOneThreadAreDroppedOnOthers) {
    std::vector<std::thread> droppers;
    for (int round = 0; round < 8; ++round) {
        std::shared_ptr<CParameterGroup> tree = TreeOf(2000);
        droppers.emplace_back([tree = std::move(tree)]() mutable {
            const auto* group = dynamic_cast<CParameterGroup*>(tree->Children()[0].get());
            EXPECT_EQ(group->Children().back()->GetName(), CString(L"NAME 1999"));
            tree.reset();
        });
    }
    // Meanwhile this thread goes on filling the chunks it shares with them.
    const auto kept = TreeOf(500);
    for (std::thread& dropper : droppers) dropper.join();
    const auto* group = dynamic_cast<CParameterGroup*>(kept->Children()[0].get());
    EXPECT_EQ(group->Children()[499]->GetIndex(), CString(L"499"));
}

// The chunk a thread fills goes when the thread ends: the sanitizer build's leak
// check reports one left behind.
TEST(NodePoolTest, AThreadThatEndsLetsItsChunkGo) {
    for (int round = 0; round < 4; ++round) std::thread([] { EXPECT_EQ(TreeOf(300)->Children().size(), 1u); }).join();
}

TEST(NodePoolTest, ANodesTextsChangeFromTheirOwnOldTexts) {
    const auto tree = TreeOf(1);
    CParameterSet* node = dynamic_cast<CParameterGroup*>(tree->Children()[0].get())->Children()[0].get();
    node->SetIndex(node->GetName());
    EXPECT_EQ(node->GetIndex(), CString(L"NAME 0"));
    EXPECT_EQ(node->GetName(), CString(L"NAME 0"));
    node->SetName(L"");
    node->SetIndex(L"");
    EXPECT_EQ(node->GetIndex(), CString());
    EXPECT_EQ(node->GetName(), CString());
    node->SetName(L"\u00c4nderung \u20ac");
    EXPECT_EQ(node->GetName(), CString(L"\u00c4nderung \u20ac"));
    EXPECT_EQ(node->GetIndex(), CString());
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Under AddressSanitizer a released node stays unreadable, as a freed heap block
// would be, until its chunk goes back to the heap.
TEST(NodePoolDeathTest, AReleasedNodeIsReportedWhenUsedAgain) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto kept = TreeOf(10);   // keeps the chunk in use
    auto* block = static_cast<volatile unsigned char*>(CNodePool::Allocate(64));
    block[0] = 1;
    CNodePool::Release(const_cast<unsigned char*>(block));
    EXPECT_DEATH(block[0] = 2, "use-after-poison");
}
#endif
#endif

}   // namespace
