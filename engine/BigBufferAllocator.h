#pragma once

#include <cstddef>
#include <new>

// Allocator for the few buffers that grow to tens of megabytes with a large
// directory (paths, names, keys, their offsets). Those are asked for huge
// pages: a million paths otherwise touch some ten thousand fresh 4 KiB pages,
// and under virtualisation each first touch can cost more than reading
// hundreds of directory entries. Small buffers come from the heap as usual.
namespace big_buffer {

void* Allocate(std::size_t bytes);
void Release(void* p, std::size_t bytes) noexcept;

} // namespace big_buffer

template <class T>
struct BigBufferAllocator {
    using value_type = T;

    BigBufferAllocator() noexcept = default;
    template <class U>
    BigBufferAllocator(const BigBufferAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(big_buffer::Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { big_buffer::Release(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const BigBufferAllocator<U>&) const noexcept
    {
        return true;
    }
};
