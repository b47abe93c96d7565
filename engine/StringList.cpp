#include "StringList.h"

#include <utility>

void StringList::Clear()
{
    data_.clear();
    ends_.clear();
}

void StringList::Add(std::string_view text)
{
    data_.append(text);
    ends_.push_back(data_.size());
}

void StringList::AddStrings(const StringList& other)
{
    const std::size_t base = data_.size();
    data_.append(other.data_);
    ends_.reserve(ends_.size() + other.ends_.size());
    for (std::size_t end : other.ends_)
        ends_.push_back(base + end);
}

void StringList::Reserve(std::size_t entries, std::size_t bytes)
{
    ends_.reserve(entries);
    data_.reserve(bytes);
}

std::string_view StringList::operator[](std::size_t index) const
{
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(data_).substr(begin, ends_[index] - begin);
}

void StringList::Swap(StringList& other) noexcept
{
    data_.swap(other.data_);
    ends_.swap(other.ends_);
}

std::vector<std::string> StringList::ToVector() const
{
    std::vector<std::string> result;
    result.reserve(Count());
    for (std::size_t i = 0; i < Count(); ++i)
        result.emplace_back((*this)[i]);
    return result;
}
