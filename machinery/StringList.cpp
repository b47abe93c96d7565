#include "StringList.h"

void StringList::Clear()
{
    // The buffers keep their capacity: a poll refills the same list with
    // about as many paths, and fresh pages cost a fault each.
    data_.clear();
    ends_.clear();
}

void StringList::Add(std::string_view text)
{
    data_.append(text.data(), text.size());
    ends_.push_back(data_.size());
}

void StringList::AddStrings(const StringList& other)
{
    if (&other == this) {
        const StringList copy = other;
        AddStrings(copy);
        return;
    }
    const std::size_t base = data_.size();
    data_.append(other.data_.data(), other.data_.size());
    ends_.reserve(ends_.size() + other.ends_.size());
    for (std::size_t i = 0; i < other.ends_.size(); ++i)
        ends_.push_back(base + other.ends_[i]);
}

void StringList::AddSelected(const StringList& other, const std::vector<std::uint32_t>& indices)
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

void StringList::Reserve(std::size_t entries, std::size_t bytes)
{
    ends_.reserve(entries);
    data_.reserve(bytes);
}

void StringList::Truncate(std::size_t count)
{
    if (count >= Count())
        return;
    ends_.truncate(count);
    data_.truncate(count == 0 ? 0 : ends_[count - 1]);
}

std::vector<std::string> StringList::ToVector() const
{
    std::vector<std::string> result;
    result.reserve(Count());
    for (std::size_t i = 0; i < Count(); ++i)
        result.emplace_back((*this)[i]);
    return result;
}
