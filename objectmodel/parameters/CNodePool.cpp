#include "CNodePool.h"

#include <atomic>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PVN_NODE_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PVN_NODE_POOL_POISON 1
#endif
#endif
#ifdef PVN_NODE_POOL_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kAlign = alignof(std::max_align_t);
// A chunk's count starts this high while a thread fills it, so that releases on
// other threads cannot bring it to zero before the filling thread lets it go.
constexpr std::uint64_t kFilling = std::uint64_t{1} << 40;

struct Chunk {
    std::atomic<std::uint64_t> held{kFilling};
};

// Every block starts with the chunk it came from (null for a block of its own)
// and its size.
struct alignas(kAlign) Header {
    Chunk* chunk;
    std::size_t size;
};

constexpr std::size_t RoundUp(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }
constexpr std::size_t kFirstBlock = RoundUp(sizeof(Chunk));

void Drop(Chunk* chunk, std::uint64_t count) noexcept {
    if (chunk->held.fetch_sub(count, std::memory_order_acq_rel) == count) {
        chunk->~Chunk();
        ::operator delete(static_cast<void*>(chunk));
    }
}

// The chunk this thread fills, and how many blocks it gave out of it. Nothing
// needs making or dropping for it: the thread reaches it at every node without
// first asking whether it was made (its release at the thread's end is left to
// RetireWhenThreadEnds).
struct Filling {
    Chunk* chunk;
    std::byte* next;
    std::byte* end;
    std::uint64_t given;

    void Retire() noexcept {
        if (!chunk) return;
        Chunk* retired = chunk;
        chunk = nullptr;
        next = end = nullptr;
        Drop(retired, kFilling - given);
    }
    void Start() {
        auto* bytes = static_cast<std::byte*>(::operator new(kChunkBytes));
        chunk = new (bytes) Chunk;
        next = bytes + kFirstBlock;
        end = bytes + kChunkBytes;
        given = 0;
#ifdef PVN_NODE_POOL_POISON
        ASAN_POISON_MEMORY_REGION(next, static_cast<std::size_t>(end - next));
#endif
    }
};

// The program loads the library when it starts: its threads' pools are then
// reached directly, without a call to look them up at every node.
#if defined(__GNUC__)
__attribute__((tls_model("initial-exec")))
#endif
constinit thread_local Filling t_filling{nullptr, nullptr, nullptr, 0};

// Lets the thread's chunk go when the thread ends: called as the thread starts a
// chunk, it arms that once for each thread.
void RetireWhenThreadEnds() {
    struct Retire {
        ~Retire() { t_filling.Retire(); }
    };
    thread_local Retire retire;
    static_cast<void>(retire);
}

}   // namespace

void* CNodePool::Allocate(std::size_t size) {
    const std::size_t need = sizeof(Header) + RoundUp(size);
    if (need > (kChunkBytes - kFirstBlock) / 8) {
        auto* header = static_cast<Header*>(::operator new(need));
        header->chunk = nullptr;
        header->size = need;
        return header + 1;
    }
    Filling& filling = t_filling;
    if (static_cast<std::size_t>(filling.end - filling.next) < need) {
        RetireWhenThreadEnds();
        filling.Retire();
        filling.Start();
    }
#ifdef PVN_NODE_POOL_POISON
    ASAN_UNPOISON_MEMORY_REGION(filling.next, need);
#endif
    auto* header = reinterpret_cast<Header*>(filling.next);
    filling.next += need;
    ++filling.given;
    header->chunk = filling.chunk;
    header->size = need;
    return header + 1;
}

void CNodePool::Release(void* block) noexcept {
    if (!block) return;
    Header* header = static_cast<Header*>(block) - 1;
    Chunk* chunk = header->chunk;
    if (!chunk) {
        ::operator delete(static_cast<void*>(header));
        return;
    }
#ifdef PVN_NODE_POOL_POISON
    // A released node read or written again is reported as the heap's would be.
    ASAN_POISON_MEMORY_REGION(header, header->size);
#endif
    Drop(chunk, 1);
}
