#include "BigArray.h"

#include "Tuning.h"

#include <cstdint>
#include <cstring>
#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From this size on a buffer is mapped on its own, and the mapping is at
// least one huge page: the first touch of it faults in 2 MiB at once where
// the heap would fault 4 KiB at a time, and its growth copies nothing. Below
// it the heap's blocks are cheaper. Without huge pages every buffer comes
// from the heap.
constexpr std::size_t kBigFrom = tuning::kHugePages ? std::size_t{256} << 10 : static_cast<std::size_t>(-1);

std::size_t Rounded(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

namespace big_buffer {

namespace {

// A fresh range of `size` bytes starting on a huge-page boundary, since the
// kernel backs only aligned ranges with huge pages.
void* AlignedRange(std::size_t size)
{
    void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start)
        munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + size;
    const std::uintptr_t end = start + size + kHugePage;
    if (end > tail)
        munmap(reinterpret_cast<void*>(tail), end - tail);
    void* p = reinterpret_cast<void*>(aligned);
    // Only advice: where huge pages are off, this is ordinary memory.
    madvise(p, size, MADV_HUGEPAGE);
    return p;
}

} // namespace

bool Fresh(std::size_t usable)
{
    return usable >= kBigFrom;
}

void* Allocate(std::size_t bytes, std::size_t& usable)
{
    if (bytes < kBigFrom) {
        usable = bytes;
        return ::operator new(bytes);
    }
    usable = Rounded(bytes);
    return AlignedRange(usable);
}

void* Grow(void* p, std::size_t old_usable, std::size_t new_bytes, std::size_t keep, std::size_t& usable)
{
    if (old_usable >= kBigFrom && new_bytes >= kBigFrom) {
        const std::size_t new_size = Rounded(new_bytes);
        if (new_size <= old_usable) {
            usable = old_usable;
            return p;
        }
        // The pages move onto a range reserved on a huge-page boundary, so
        // that huge pages stay whole.
        void* target = AlignedRange(new_size);
        void* moved = mremap(p, old_usable, new_size, MREMAP_MAYMOVE | MREMAP_FIXED, target);
        if (moved != MAP_FAILED) {
            usable = new_size;
            return moved;
        }
        munmap(target, new_size);
    }
    void* q = Allocate(new_bytes, usable);
    std::memcpy(q, p, keep);
    Release(p, old_usable);
    return q;
}

void Release(void* p, std::size_t usable) noexcept
{
    if (usable < kBigFrom) {
        ::operator delete(p);
        return;
    }
    munmap(p, usable);
}

} // namespace big_buffer
