#include "StringList.h"

#include <atomic>
#include <utility>

namespace {

std::uint64_t NextSerial()
{
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

StringList::Store::Store() : serial(NextSerial()) {}

StringList::Store::Store(const Store& other) : data(other.data), ends(other.ends), serial(NextSerial()) {}

StringList::Store& StringList::Own()
{
    if (!store_)
        store_ = std::make_shared<Store>();
    else if (store_.use_count() > 1)
        store_ = std::make_shared<Store>(*store_);
    return *store_;
}

void StringList::Clear()
{
    // A store of our own keeps its capacity: a poll refills the same list
    // with about as many paths, and fresh pages cost a fault each.
    if (store_ && store_.use_count() == 1) {
        store_->data.clear();
        store_->ends.clear();
        ++store_->edits;
    } else {
        store_.reset();
    }
}

void StringList::Add(std::string_view text)
{
    Store& s = Own();
    s.data.append(text.data(), text.size());
    s.ends.push_back(s.data.size());
    ++s.edits;
}

void StringList::AddStrings(const StringList& other)
{
    if (other.Empty())
        return;
    if (Empty()) {
        store_ = other.store_;
        return;
    }
    // Holding the other store keeps it alive and unchanged while ours is
    // made our own, also when both are the same list.
    const std::shared_ptr<const Store> keep = other.store_;
    Store& s = Own();
    const Store& o = *keep;
    const std::size_t base = s.data.size();
    s.data.append(o.data.data(), o.data.size());
    s.ends.reserve(s.ends.size() + o.ends.size());
    for (std::size_t end : o.ends)
        s.ends.push_back(base + end);
    ++s.edits;
}

void StringList::AddSelected(const StringList& other, const std::vector<std::uint32_t>& indices)
{
    // Two steps ahead for where an entry lies, one step for its bytes.
    constexpr std::size_t ahead = 16;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        if (k + 2 * ahead < indices.size())
            other.PrefetchPlace(indices[k + 2 * ahead]);
        if (k + ahead < indices.size())
            other.PrefetchText(indices[k + ahead]);
        Add(other[indices[k]]);
    }
}

void StringList::Reserve(std::size_t entries, std::size_t bytes)
{
    Store& s = Own();
    s.ends.reserve(entries);
    s.data.reserve(bytes);
}

void StringList::Truncate(std::size_t count)
{
    if (count >= Count())
        return;
    Store& s = Own();
    s.ends.truncate(count);
    s.data.truncate(count == 0 ? 0 : s.ends.back());
    ++s.edits;
}

std::string_view StringList::operator[](std::size_t index) const
{
    const auto& ends = store_->ends;
    const std::size_t begin = index == 0 ? 0 : ends[index - 1];
    return std::string_view(store_->data.data() + begin, ends[index] - begin);
}

std::vector<std::string> StringList::ToVector() const
{
    std::vector<std::string> result;
    result.reserve(Count());
    for (std::size_t i = 0; i < Count(); ++i)
        result.emplace_back((*this)[i]);
    return result;
}
