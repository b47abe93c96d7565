// Comparison keys against upper-casing and strcoll: input is a locale
// selector byte and up to three names separated by NUL. Keys must be equal
// exactly when strcoll finds the upper-cased names equal, so lookups by key
// find what strcoll would. Their order may differ from strcoll's (glibc's
// strxfrm and strcoll disagree on some texts), so the lists take their order
// from strcoll itself, which therefore has to be a total order: checked here
// on every triple.

#include "FuzzInput.h"
#include "NameKey.h"
#include "Reference.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* locale, const char* what, std::string_view a, std::string_view b)
{
    std::fprintf(stderr, "%s: %s: \"%.*s\" / \"%.*s\"\n", locale, what, static_cast<int>(a.size()), a.data(),
                 static_cast<int>(b.size()), b.data());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char* locale = fuzzinput::UseLocale(data[0]);
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<std::string_view> names = fuzzinput::SplitAtNul(input, 3);
    // File names never hold a NUL byte.
    if (names.back().find('\0') != std::string_view::npos)
        return 0;

    const NameKeyMaker maker;
    std::vector<std::string> keys(names.size());
    std::string upper;
    for (std::size_t i = 0; i < names.size(); ++i) {
        maker.UpperCase(names[i], upper);
        if (upper != reference::UpperCase(names[i]))
            Fail(locale, "upper case differs", names[i], upper);
        maker.Key(names[i], keys[i]);
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = 0; j < names.size(); ++j) {
            const int c = reference::CompareNames(names[i], names[j]);
            if ((CompareKeys(keys[i], keys[j]) == 0) != (c == 0))
                Fail(locale, "key equality differs from strcoll", names[i], names[j]);
            if (c != -reference::CompareNames(names[j], names[i]))
                Fail(locale, "strcoll is not antisymmetric", names[i], names[j]);
            for (std::size_t k = 0; k < names.size(); ++k)
                if (c <= 0 && reference::CompareNames(names[j], names[k]) <= 0 &&
                    reference::CompareNames(names[i], names[k]) > 0)
                    Fail(locale, "strcoll is not transitive", names[i], names[k]);
        }
    return 0;
}
