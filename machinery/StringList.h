#pragma once

#include "BigArray.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// An ordered list of byte strings kept in one buffer, so a million paths
// cost their own bytes plus one offset each instead of a heap block apiece.
// Entries are returned as views; a view stays valid until the list changes.
class StringList {
public:
    void Clear();
    void Add(std::string_view text);
    void AddStrings(const StringList& other);
    // Appends the entries of `other` at `indices`, in that order.
    void AddSelected(const StringList& other, const std::vector<std::uint32_t>& indices);
    void Reserve(std::size_t entries, std::size_t bytes);
    // Drops the entries from `count` on.
    void Truncate(std::size_t count);
    // Drops the entries from `from` on for which keep(entry) is false,
    // keeping the order of the others. keep sees each entry once, in order,
    // before anything of it has moved, so it may copy the entry elsewhere.
    template <class Keep>
    void KeepIf(std::size_t from, Keep keep);

    std::size_t Count() const { return ends_.size(); }
    bool Empty() const { return Count() == 0; }
    std::string_view operator[](std::size_t index) const
    {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(data_.data() + begin, ends_[index] - begin);
    }

    // Bytes held by the entries themselves, without bookkeeping.
    std::size_t TextBytes() const { return data_.size(); }

    std::vector<std::string> ToVector() const;

private:
    BigArray<char> data_;
    BigArray<std::size_t> ends_;
};

template <class Keep>
void StringList::KeepIf(std::size_t from, Keep keep)
{
    std::size_t written = from;
    std::size_t write_end = from == 0 ? 0 : ends_[from - 1];
    for (std::size_t i = from; i < Count(); ++i) {
        const std::string_view entry = (*this)[i];
        if (!keep(entry))
            continue;
        // Moving left within the same buffer: the entry's bytes lie at or
        // after where they go.
        if (data_.data() + write_end != entry.data())
            std::memmove(data_.data() + write_end, entry.data(), entry.size());
        write_end += entry.size();
        ends_[written++] = write_end;
    }
    ends_.truncate(written);
    data_.truncate(write_end);
}
