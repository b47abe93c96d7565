#pragma once

#include "BigArray.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// An ordered list of byte strings kept in one buffer, so a million paths
// cost their own bytes plus one offset each instead of a heap block apiece.
// Entries are returned as views; a view stays valid until the list changes.
//
// Each entry's end is kept in an OffsetType, modulo its range: the names of one
// directory take far less than 4 GiB, and four bytes an entry instead of
// eight is a tenth of a directory's names. Where the text does pass a
// multiple of the range, the entries at which it did are noted, so a list
// of any size reads right; no list the program makes ever notes one.
template <class OffsetType>
class BasicStringList {
    static_assert(sizeof(OffsetType) < sizeof(std::size_t));

public:
    void Clear()
    {
        // The buffers keep their capacity: a poll refills the same list with
        // about as many paths, and fresh pages cost a fault each.
        data_.clear();
        ends_.clear();
        wraps_.clear();
    }
    void Add(std::string_view text)
    {
        data_.append(text.data(), text.size());
        PushEnd(data_.size());
    }
    void AddStrings(const BasicStringList& other)
    {
        if (&other == this) {
            const BasicStringList copy = other;
            AddStrings(copy);
            return;
        }
        const std::size_t base = data_.size();
        data_.append(other.data_.data(), other.data_.size());
        ends_.reserve(ends_.size() + other.ends_.size());
        for (std::size_t i = 0; i < other.ends_.size(); ++i)
            PushEnd(base + other.End(i));
    }
    // Appends the entries of `other` at `indices`, in that order.
    void AddSelected(const BasicStringList& other, const std::vector<std::uint32_t>& indices)
    {
        // Sized once: a delete list of a million paths would otherwise double
        // its buffers a dozen times.
        std::size_t bytes = data_.size();
        for (const std::uint32_t i : indices)
            bytes += other[i].size();
        Reserve(Count() + indices.size(), bytes);
        for (const std::uint32_t i : indices)
            Add(other[i]);
    }
    void Reserve(std::size_t entries, std::size_t bytes)
    {
        ends_.reserve(entries);
        data_.reserve(bytes);
    }
    // Drops the entries from `count` on.
    void Truncate(std::size_t count)
    {
        if (count >= Count())
            return;
        data_.truncate(count == 0 ? 0 : End(count - 1));
        ends_.truncate(count);
        wraps_.erase(std::lower_bound(wraps_.begin(), wraps_.end(), count), wraps_.end());
    }
    // Drops the entries from `from` on for which keep(entry) is false,
    // keeping the order of the others. keep sees each entry once, in order,
    // before anything of it has moved, so it may copy the entry elsewhere.
    template <class Keep>
    void KeepIf(std::size_t from, Keep keep);

    std::size_t Count() const { return ends_.size(); }
    bool Empty() const { return Count() == 0; }
    std::string_view operator[](std::size_t index) const
    {
        const std::size_t begin = index == 0 ? 0 : End(index - 1);
        return std::string_view(data_.data() + begin, End(index) - begin);
    }

    // The entries' bytes, one after the other, and where an entry begins
    // among them: a view kept as an offset outlasts moving the list.
    const char* Text() const { return data_.data(); }
    std::size_t Offset(std::size_t index) const { return index == 0 ? 0 : End(index - 1); }

    // Bytes held by the entries themselves, without bookkeeping.
    std::size_t TextBytes() const { return data_.size(); }

    std::vector<std::string> ToVector() const
    {
        std::vector<std::string> result;
        result.reserve(Count());
        for (std::size_t i = 0; i < Count(); ++i)
            result.emplace_back((*this)[i]);
        return result;
    }

private:
    static constexpr unsigned kBits = 8 * sizeof(OffsetType);

    std::size_t End(std::size_t index) const
    {
        std::size_t end = ends_[index];
        if (!wraps_.empty()) [[unlikely]] {
            const auto passed = std::upper_bound(wraps_.begin(), wraps_.end(), index) - wraps_.begin();
            end += static_cast<std::size_t>(passed) << kBits;
        }
        return end;
    }
    // Every entry noted so far ends before the next multiple of the range
    // after the last one noted, so the notes are as many as the multiples the
    // last entry's end has passed.
    void PushEnd(std::size_t end)
    {
        const std::size_t index = ends_.size();
        while ((end >> kBits) > wraps_.size())
            wraps_.push_back(index);
        ends_.push_back(static_cast<OffsetType>(end));
    }

    BigArray<char> data_;
    BigArray<OffsetType> ends_;
    // Ascending: entry i once for each multiple of the range that its end
    // has passed beyond the end of the entry before it.
    std::vector<std::size_t> wraps_;
};

template <class OffsetType>
template <class Keep>
void BasicStringList<OffsetType>::KeepIf(std::size_t from, Keep keep)
{
    if (from >= Count())
        return;
    std::size_t written = from;
    std::size_t write_end = from == 0 ? 0 : End(from - 1);
    // The old notes are read while the entries are; the new ones are made
    // beside them.
    std::vector<std::size_t> wraps(wraps_.begin(), std::lower_bound(wraps_.begin(), wraps_.end(), from));
    for (std::size_t i = from; i < Count(); ++i) {
        const std::string_view entry = (*this)[i];
        if (!keep(entry))
            continue;
        // Moving left within the same buffer: the entry's bytes lie at or
        // after where they go. The end written before i is i - 1's own
        // when nothing was dropped yet, so the next entry reads as before.
        if (data_.data() + write_end != entry.data())
            std::memmove(data_.data() + write_end, entry.data(), entry.size());
        write_end += entry.size();
        while ((write_end >> kBits) > wraps.size())
            wraps.push_back(written);
        ends_[written++] = static_cast<OffsetType>(write_end);
    }
    ends_.truncate(written);
    data_.truncate(write_end);
    wraps_.swap(wraps);
}

using StringList = BasicStringList<std::uint32_t>;
