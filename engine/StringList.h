#pragma once

#include <cstddef>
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
    void Reserve(std::size_t entries, std::size_t bytes);

    std::size_t Count() const { return ends_.size(); }
    bool Empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t index) const;

    // Bytes held by the entries themselves, without bookkeeping.
    std::size_t TextBytes() const { return data_.size(); }
    void Swap(StringList& other) noexcept;

    std::vector<std::string> ToVector() const;

private:
    std::string data_;
    std::vector<std::size_t> ends_;
};
