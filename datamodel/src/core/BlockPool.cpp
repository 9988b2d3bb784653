// Storage for the small objects that the read road makes and drops for every
// member: per-thread free lists by size, in front of the global allocator.
// A block freed on another thread joins that thread's lists. Each list keeps
// a few dozen blocks; the rest, and everything a thread keeps when it ends,
// goes back to the global allocator.
#include <kesta/datamodel/StrongRef.h>

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KESTA_BLOCKS_UNPOOLED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTA_BLOCKS_UNPOOLED 1
#endif
#endif

namespace kesta {
namespace datamodel {
namespace RefDetail {

#if defined(KESTA_BLOCKS_UNPOOLED)

// Under the address sanitizer every block goes straight to the allocator, so
// that a use after free is still caught.
void* AllocateBlock(std::size_t size)
{
    return ::operator new(size);
}

void FreeBlock(void* block, std::size_t) noexcept
{
    ::operator delete(block);
}

#else

namespace {

// Class c holds blocks of 16 c + 24 bytes: what the global allocator hands
// out whole in its chunks of 16 c + 32.
constexpr std::size_t kGranule = 16;
constexpr std::size_t kSmallest = 24;
constexpr std::size_t kClasses = 32;  // blocks of up to 520 bytes
constexpr std::uint32_t kKept = 64;   // per class and thread

struct FreeLink {
    FreeLink* next;
};

// Zero-initialised and trivially destructible, so that reaching it costs no
// guard; the first block kept registers the clean-up at the thread's end.
struct Lists {
    FreeLink* heads[kClasses];
    std::uint32_t counts[kClasses];
    bool reaped;
};

thread_local Lists t_lists;

struct Reaper {
    ~Reaper()
    {
        for (std::size_t c = 0; c < kClasses; ++c) {
            while (FreeLink* const link = t_lists.heads[c]) {
                t_lists.heads[c] = link->next;
                ::operator delete(link);
            }
            t_lists.counts[c] = 0;
        }
    }
};

// Once per thread, on the first block kept.
[[gnu::noinline]] void KeepUntilThreadEnds(Lists& lists)
{
    lists.reaped = true;
    thread_local Reaper const reaper;
    (void)reaper;
}

std::size_t ClassOf(std::size_t size)
{
    return size <= kSmallest ? 0 : (size - kSmallest + kGranule - 1) / kGranule;
}

std::size_t SizeOf(std::size_t c)
{
    return kSmallest + c * kGranule;
}

}  // namespace

void* AllocateBlock(std::size_t size)
{
    std::size_t const c = ClassOf(size);
    if (c >= kClasses) {
        return ::operator new(size);
    }
    Lists& lists = t_lists;
    if (FreeLink* const link = lists.heads[c]) {
        lists.heads[c] = link->next;
        --lists.counts[c];
        return link;
    }
    return ::operator new(SizeOf(c));
}

void FreeBlock(void* block, std::size_t size) noexcept
{
    std::size_t const c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(block);
        return;
    }
    Lists& lists = t_lists;
    if (lists.counts[c] >= kKept) {
        ::operator delete(block);
        return;
    }
    FreeLink* const link = static_cast<FreeLink*>(block);
    link->next = lists.heads[c];
    lists.heads[c] = link;
    ++lists.counts[c];
    if (!lists.reaped) {
        KeepUntilThreadEnds(lists);
    }
}

#endif

}  // namespace RefDetail
}  // namespace datamodel
}  // namespace kesta
