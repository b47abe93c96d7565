// The base-name rule and the base-name list: input is a locale selector byte
// and up to 48 paths separated by NUL. The list must hold, in ascending
// order of the name comparison, exactly the first name of every group of
// equal names in path order, and find every name it was built from.

#include "Basisnamenliste.h"
#include "FuzzInput.h"
#include "NameKey.h"
#include "Reference.h"
#include "StringList.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, std::string_view detail)
{
    std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    fuzzinput::UseLocale(data[0]);
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<std::string_view> paths = fuzzinput::SplitAtNul(input, 48);
    // Paths never hold a NUL byte.
    if (paths.back().find('\0') != std::string_view::npos)
        return 0;

    StringList list;
    std::vector<std::string> expected;
    for (const std::string_view path : paths) {
        list.Add(path);
        std::string base;
        const bool has = reference::Basisname(path, base);
        std::string_view engine_base;
        if (Basisname(path, engine_base) != has || (has && engine_base != base))
            Fail("base name differs", path);
        if (!has)
            continue;
        bool seen = false;
        for (const std::string& kept : expected)
            seen = seen || reference::CompareNames(kept, base) == 0;
        if (!seen)
            expected.push_back(base);
    }
    // Insertion sort: no assumption about the comparison beyond the one the
    // engine must meet anyway.
    for (std::size_t i = 1; i < expected.size(); ++i)
        for (std::size_t j = i; j > 0 && reference::CompareNames(expected[j - 1], expected[j]) > 0; --j)
            std::swap(expected[j - 1], expected[j]);

    const NameKeyMaker keys;
    Basisnamenliste names;
    names.Aufbauen(list, keys);
    if (names.Count() != expected.size())
        Fail("wrong number of names, first path", paths.front());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (names[i] != expected[i])
            Fail("wrong name or order at", expected[i]);
        if (names.Finden(expected[i]) == Basisnamenliste::Kein_Eintrag)
            Fail("not found", expected[i]);
    }
    for (const std::string_view path : paths) {
        std::string base;
        if (!reference::Basisname(path, base))
            continue;
        bool present = false;
        for (const std::string& name : expected)
            present = present || reference::CompareNames(name, base + "\x01") == 0;
        if ((names.Finden(base + "\x01") != Basisnamenliste::Kein_Eintrag) != present)
            Fail("lookup of an absent name disagrees", base);
    }
    return 0;
}
