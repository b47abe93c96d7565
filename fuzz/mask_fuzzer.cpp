// MaskList against the plain matcher: input is "masks NUL name"; an input
// without NUL is a name held against the program's own two mask lists.

#include "FuzzInput.h"
#include "MaskList.h"
#include "Reference.h"
#include "Vergleichszustand.h"

#include <cstdio>
#include <cstdlib>

namespace {

void Check(std::string_view masks, std::string_view name)
{
    const bool engine = MaskList(masks).Matches(name);
    const bool expected = reference::MaskListMatches(masks, name);
    if (engine != expected) {
        std::fprintf(stderr, "masks \"%.*s\" name \"%.*s\": engine %d, reference %d\n", static_cast<int>(masks.size()),
                     masks.data(), static_cast<int>(name.size()), name.data(), engine, expected);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> parts = fuzzinput::SplitAtNul(input, 2);
    if (parts.size() == 2) {
        // A file name never holds a NUL byte.
        if (parts[1].find('\0') == std::string_view::npos)
            Check(parts[0], parts[1]);
    } else {
        Check(Maske_JPG, input);
        Check(Maske_RAW, input);
    }
    return 0;
}
