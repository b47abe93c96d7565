#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

// Allocator for the few buffers that grow to tens of megabytes with a large
// directory (paths, names, keys, their offsets). Those are asked for huge
// pages: a million paths otherwise touch some ten thousand fresh 4 KiB pages,
// and under virtualisation each first touch can cost more than reading
// hundreds of directory entries. Small buffers come from the heap as usual.
namespace big_buffer {

void* Allocate(std::size_t bytes);
// The same, filled with zero bytes; big buffers come zeroed from the kernel
// and are not written a second time.
void* AllocateZeroed(std::size_t bytes);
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

// A fixed number of zeroed elements, such as a hash table about to be filled.
template <class T>
class ZeroedBuffer {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    ZeroedBuffer() noexcept = default;
    explicit ZeroedBuffer(std::size_t n)
        : p_(n == 0 ? nullptr : static_cast<T*>(big_buffer::AllocateZeroed(n * sizeof(T)))), n_(n)
    {
    }
    ~ZeroedBuffer()
    {
        if (p_ != nullptr)
            big_buffer::Release(p_, n_ * sizeof(T));
    }
    ZeroedBuffer(ZeroedBuffer&& other) noexcept
        : p_(std::exchange(other.p_, nullptr)), n_(std::exchange(other.n_, 0))
    {
    }
    ZeroedBuffer& operator=(ZeroedBuffer&& other) noexcept
    {
        std::swap(p_, other.p_);
        std::swap(n_, other.n_);
        return *this;
    }

    std::size_t size() const noexcept { return n_; }
    bool empty() const noexcept { return n_ == 0; }
    T& operator[](std::size_t i) noexcept { return p_[i]; }
    const T& operator[](std::size_t i) const noexcept { return p_[i]; }

private:
    T* p_ = nullptr;
    std::size_t n_ = 0;
};
