#pragma once

#include <malloc.h>

// Sets the process heap up for lists of a million paths: blocks below the
// size from which the path lists map their own memory (8 MiB) come from the
// heap, and up to 64 MiB of freed memory stays with the process for the next
// evaluation and poll instead of going back to the kernel at once. Otherwise
// each of them faults its memory in afresh, and in a virtual machine a page
// fault costs as much as reading dozens of directory entries. Call once at
// start, before any thread exists. The benchmark calls it too, so that it
// measures the program as it runs.
inline void TuneHeap()
{
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}
