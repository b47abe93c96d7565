#pragma once

#include "Tuning.h"

#include <cstddef>
#include <malloc.h>

// From this size on a buffer gets memory of its own from the kernel: the
// path lists map their big buffers themselves (BigArray), and the heap maps
// blocks this large instead of carving them from the heap. Four huge pages,
// so that rounding a buffer up to whole huge pages wastes at most a quarter.
inline constexpr std::size_t kOwnMappingFrom = std::size_t{8} << 20;

// Sets the process heap up for lists of a million paths: blocks below
// kOwnMappingFrom come from the heap, and up to 64 MiB of freed memory stays
// with the process for the next evaluation and poll instead of going back to
// the kernel at once. Otherwise each of them faults its memory in afresh,
// and in a virtual machine a page fault costs as much as reading dozens of
// directory entries. Call once at start, before any thread exists. The
// benchmark calls it too, so that it measures the program as it runs.
inline void TuneHeap()
{
    if (!tuning::kHeapSetting)
        return;
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingFrom));
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}
