#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Memory for the buffers that grow with a directory (the names, their
// offsets, the tables of names). From a few hundred kilobytes on, such a
// buffer is a mapping of its own: growing it moves its pages instead of
// copying them, so a list of a million paths never needs its old and its
// new buffer at once, and memory fresh from the kernel is known to hold
// zeros. Small buffers come from the heap as usual.
namespace big_buffer {

// At least `bytes`; `usable` receives how many there are, since a mapping
// is used to its end.
void* Allocate(std::size_t bytes, std::size_t& usable);
void Release(void* p, std::size_t usable) noexcept;
// Makes a buffer from Allocate larger, keeping its first `keep` bytes. A
// mapped buffer is moved by the kernel's page tables instead of being
// copied, so its pages are neither written again nor faulted in a second
// time.
void* Grow(void* p, std::size_t old_usable, std::size_t new_bytes, std::size_t keep, std::size_t& usable);
// Whether a buffer of this usable size came fresh from the kernel, whose
// pages read as zeros until written.
bool Fresh(std::size_t usable);

} // namespace big_buffer

// A growing array of plain values, as std::vector without constructors, that
// grows through big_buffer::Grow: a list of a million paths doubles its
// buffer a dozen times on the way, and copying it each time would write and
// fault in more than twice its size.
template <class T>
class BigArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    BigArray() noexcept = default;
    BigArray(const BigArray& other) : BigArray()
    {
        reserve(other.n_);
        if (other.n_ != 0)
            std::memcpy(p_, other.p_, other.n_ * sizeof(T));
        n_ = other.n_;
    }
    BigArray& operator=(const BigArray&) = delete;
    BigArray(BigArray&& other) noexcept
        : p_(std::exchange(other.p_, nullptr)), n_(std::exchange(other.n_, 0)), cap_(std::exchange(other.cap_, 0)),
          bytes_(std::exchange(other.bytes_, 0))
    {
    }
    BigArray& operator=(BigArray&& other) noexcept
    {
        std::swap(p_, other.p_);
        std::swap(n_, other.n_);
        std::swap(cap_, other.cap_);
        std::swap(bytes_, other.bytes_);
        return *this;
    }
    ~BigArray()
    {
        if (p_ != nullptr)
            big_buffer::Release(p_, bytes_);
    }

    std::size_t size() const noexcept { return n_; }
    bool empty() const noexcept { return n_ == 0; }
    T* data() noexcept { return p_; }
    const T* data() const noexcept { return p_; }
    T& operator[](std::size_t i) noexcept { return p_[i]; }
    const T& operator[](std::size_t i) const noexcept { return p_[i]; }
    const T& back() const noexcept { return p_[n_ - 1]; }
    const T* begin() const noexcept { return p_; }
    const T* end() const noexcept { return p_ + n_; }

    void clear() noexcept { n_ = 0; }
    // n copies of value, replacing the content. Zeros are not written into
    // memory fresh from the kernel: it reads as zeros already, and a page
    // never written is never faulted in by this.
    void assign(std::size_t n, const T& value)
    {
        const bool fresh = p_ == nullptr;
        clear();
        reserve(n);
        if (!(fresh && big_buffer::Fresh(bytes_) && AllZero(value)))
            std::fill(p_, p_ + n, value);
        n_ = n;
    }
    // Shrinks only; new elements come from push_back and append.
    void truncate(std::size_t n) noexcept
    {
        if (n < n_)
            n_ = n;
    }
    void reserve(std::size_t n)
    {
        if (n <= cap_)
            return;
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        std::size_t usable = 0;
        p_ = static_cast<T*>(p_ == nullptr ? big_buffer::Allocate(n * sizeof(T), usable)
                                           : big_buffer::Grow(p_, bytes_, n * sizeof(T), n_ * sizeof(T), usable));
        bytes_ = usable;
        cap_ = usable / sizeof(T);
    }
    void push_back(const T& value)
    {
        const T copy = value;   // value may lie in the buffer about to move
        if (n_ == cap_)
            reserve(Grown(n_ + 1));
        p_[n_++] = copy;
    }
    void append(const T* values, std::size_t count)
    {
        if (count == 0)
            return;
        if (count > cap_ - n_) {
            // Values taken from this array itself move along with it.
            const auto at = reinterpret_cast<std::uintptr_t>(values);
            const auto begin = reinterpret_cast<std::uintptr_t>(p_);
            const bool own = p_ != nullptr && at >= begin && at < begin + n_ * sizeof(T);
            const std::size_t offset = own ? (at - begin) / sizeof(T) : 0;
            reserve(Grown(n_ + count));
            if (own)
                values = p_ + offset;
        }
        std::memcpy(p_ + n_, values, count * sizeof(T));
        n_ += count;
    }

private:
    std::size_t Grown(std::size_t needed) const
    {
        return std::max({needed, 2 * cap_, 4096 / sizeof(T)});
    }
    static bool AllZero(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        return std::all_of(bytes, bytes + sizeof(T), [](unsigned char b) { return b == 0; });
    }

    T* p_ = nullptr;
    std::size_t n_ = 0;
    std::size_t cap_ = 0;
    std::size_t bytes_ = 0;
};
