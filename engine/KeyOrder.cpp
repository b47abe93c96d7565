#include "KeyOrder.h"

#include "Tuning.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>

void MakeKeysInHalves(const NameKeyMaker& maker, std::size_t n,
                      const std::function<void(const NameKeyMaker&, std::size_t, std::size_t, int)>& work)
{
    if (!tuning::kTwoProcessors || maker.IdentityCollation() || n < (std::size_t{1} << 16)) {
        work(maker, std::size_t{0}, n, 0);
        return;
    }
    const std::size_t middle = n / 2;
    std::exception_ptr failure;
    std::thread second_half;
    try {
        second_half = std::thread([&, second = maker] {
            try {
                work(second, middle, n, 1);
            } catch (...) {
                failure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        work(maker, std::size_t{0}, n, 0);
        return;
    }
    try {
        work(maker, std::size_t{0}, middle, 0);
    } catch (...) {
        second_half.join();
        throw;
    }
    second_half.join();
    if (failure)
        std::rethrow_exception(failure);
}

namespace {

// Eight key bytes from `from` on as one big-endian number, zero-padded. Keys
// hold no NUL byte, so these numbers order as the bytes do, and a key that
// ends compares as the prefix it is.
std::uint64_t EightBytes(std::string_view key, std::size_t from)
{
    unsigned char b[8] = {};
    if (from < key.size())
        std::memcpy(b, key.data() + from, std::min<std::size_t>(8, key.size() - from));
    std::uint64_t v = 0;
    for (const unsigned char c : b)
        v = (v << 8) | c;
    return v;
}

} // namespace

// By the next eight bytes held inline, then each run that ties on to the
// eight after. Names of one event share long beginnings, and a collating
// locale's key runs to several times its name's length, so a plain sort
// would read far into both keys, in scattered memory, for nearly every
// comparison. Bytes that every key of a run shares are stepped over at
// once, so that a beginning shared by a whole folder costs one pass, not a
// sort per eight bytes.
void SortByKeyBytes(KeyRecord* first, KeyRecord* last, std::size_t depth)
{
    if (tuning::kSharedPrefixSkip) {
        std::size_t shared = first->key.size();
        for (const KeyRecord* r = first + 1; r != last && shared > depth; ++r) {
            std::size_t i = depth;
            while (i < shared && i < r->key.size() && r->key[i] == first->key[i])
                ++i;
            shared = i;
        }
        depth = std::max(depth, shared);
    }
    for (KeyRecord* r = first; r != last; ++r)
        r->head = EightBytes(r->key, depth);
    std::sort(first, last, [](const KeyRecord& a, const KeyRecord& b) { return a.head < b.head; });
    for (KeyRecord* run = first; run != last;) {
        KeyRecord* end = run + 1;
        bool longer = run->key.size() > depth + 8;
        while (end != last && end->head == run->head) {
            longer = longer || end->key.size() > depth + 8;
            ++end;
        }
        if (end - run > 1 && longer)
            SortByKeyBytes(run, end, depth + 8);
        run = end;
    }
}

void SortByKeys(const NameKeyMaker& maker, const StringList& names, std::vector<std::uint32_t>& entries)
{
    if (entries.size() < 2)
        return;
    StringList keys[2];
    MakeKeysInHalves(maker, entries.size(),
                     [&](const NameKeyMaker& half_maker, std::size_t from, std::size_t to, int half) {
                         std::string key;
                         for (std::size_t k = from; k < to; ++k)
                             keys[half].Add(half_maker.Key(names[entries[k]], key));
                     });
    // The keys of the first half, then those of the second, if any.
    std::vector<KeyRecord> records(entries.size());
    std::size_t k = 0;
    for (const StringList& half : keys)
        for (std::size_t i = 0; i < half.Count(); ++i, ++k)
            records[k] = {0, half[i], entries[k]};
    if (tuning::kKeyBytesSort)
        SortByKeyBytes(records.data(), records.data() + records.size(), 0);
    else
        std::sort(records.begin(), records.end(),
                  [](const KeyRecord& a, const KeyRecord& b) { return CompareKeys(a.key, b.key) < 0; });
    for (std::size_t i = 0; i < records.size(); ++i)
        entries[i] = records[i].entry;
}
