#include "BigArray.h"

#include "Tuning.h"

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// From this size on a buffer is a mapping of its own, grown by moving its
// pages instead of copying them and released to the kernel whole. Below it
// the heap's blocks are cheaper. Without mapped buffers every buffer comes
// from the heap.
constexpr std::size_t kBigFrom = tuning::kMappedBuffers ? std::size_t{256} << 10 : static_cast<std::size_t>(-1);

std::size_t Rounded(std::size_t bytes)
{
    static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

void* FreshRange(std::size_t size)
{
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return p;
}

} // namespace

namespace big_buffer {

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
    return FreshRange(usable);
}

void* Grow(void* p, std::size_t old_usable, std::size_t new_bytes, std::size_t keep, std::size_t& usable)
{
    if (old_usable >= kBigFrom && new_bytes >= kBigFrom) {
        const std::size_t new_size = Rounded(new_bytes);
        if (new_size <= old_usable) {
            usable = old_usable;
            return p;
        }
        // The kernel moves the page tables: what the buffer held is neither
        // copied nor faulted in again, and the pages beyond are fresh.
        void* moved = mremap(p, old_usable, new_size, MREMAP_MAYMOVE);
        if (moved != MAP_FAILED) {
            usable = new_size;
            return moved;
        }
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
