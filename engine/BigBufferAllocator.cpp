#include "BigBufferAllocator.h"

#include <cstdint>
#include <cstring>
#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From this size on a buffer is mapped on its own: rounding it up to whole
// huge pages wastes at most a quarter of it, and less as it grows.
constexpr std::size_t kBigFrom = 4 * kHugePage;

std::size_t Rounded(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

namespace big_buffer {

void* Allocate(std::size_t bytes)
{
    if (bytes < kBigFrom)
        return ::operator new(bytes);
    const std::size_t size = Rounded(bytes);
    // Mapped one huge page larger, then trimmed to a huge-page boundary,
    // since the kernel backs only aligned ranges with huge pages.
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

void* AllocateZeroed(std::size_t bytes)
{
    void* p = Allocate(bytes);
    if (bytes < kBigFrom)
        std::memset(p, 0, bytes);
    return p;
}

void Release(void* p, std::size_t bytes) noexcept
{
    if (bytes < kBigFrom) {
        ::operator delete(p);
        return;
    }
    munmap(p, Rounded(bytes));
}

} // namespace big_buffer
