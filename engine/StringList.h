#pragma once

#include "BigBufferAllocator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// An ordered list of byte strings kept in one buffer, so a million paths
// cost their own bytes plus one offset each instead of a heap block apiece.
// Entries are returned as views; a view stays valid until the list changes.
//
// Appending a whole list to an empty one shares the other's storage instead
// of copying it: a side's file list and the unfiltered search result are
// usually the same million paths. Whichever list changes first gets its own
// copy, so sharing is never visible.
class StringList {
public:
    void Clear();
    void Add(std::string_view text);
    void AddStrings(const StringList& other);
    // Appends the entries of `other` at `indices`, in that order, reading
    // ahead: such positions usually lie all over the list.
    void AddSelected(const StringList& other, const std::vector<std::uint32_t>& indices);
    void Reserve(std::size_t entries, std::size_t bytes);
    // Drops the entries from `count` on.
    void Truncate(std::size_t count);

    std::size_t Count() const { return store_ ? store_->ends.size() : 0; }
    bool Empty() const { return Count() == 0; }
    std::string_view operator[](std::size_t index) const;
    // Ask the processor for what reading an entry needs, ahead of reading
    // it: first where it lies, then, once that has arrived, its bytes.
    void PrefetchPlace(std::size_t index) const { __builtin_prefetch(store_->ends.data() + (index == 0 ? 0 : index - 1)); }
    void PrefetchText(std::size_t index) const
    {
        __builtin_prefetch(store_->data.data() + (index == 0 ? 0 : store_->ends[index - 1]));
    }

    // Bytes held by the entries themselves, without bookkeeping.
    std::size_t TextBytes() const { return store_ ? store_->data.size() : 0; }

    std::vector<std::string> ToVector() const;

    // Names the content: equal versions mean equal content. What was derived
    // from a list can so be checked against it later without a copy.
    struct Version {
        std::uint64_t store = 0;   // 0: no entries
        std::uint64_t edits = 0;
        bool operator==(const Version&) const = default;
    };
    Version CurrentVersion() const { return store_ ? Version{store_->serial, store_->edits} : Version{}; }

private:
    struct Store {
        Store();
        Store(const Store& other);
        Store& operator=(const Store&) = delete;

        BigArray<char> data;
        BigArray<std::size_t> ends;
        // Unique among all stores ever made; edits counts every change.
        const std::uint64_t serial;
        std::uint64_t edits = 0;
    };
    // The store this list may change in place: a new one when there is none
    // or when it is shared with another list.
    Store& Own();

    std::shared_ptr<Store> store_;
};
