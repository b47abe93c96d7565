/*
 * Cuts fuzz input into views that borrow its bytes, and sets the process locale, aborting if
 * setlocale refuses it.
 */
#include "FuzzInput.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace fuzzinput {

std::vector<std::string_view> SplitAtNul(std::string_view data, std::size_t limit)
{
    std::vector<std::string_view> pieces;
    // Keeps one slot for the rest: with limit 2, "a\0b\0c" gives "a" and "b\0c".
    while (pieces.size() + 1 < limit) {
        const std::size_t nul = data.find('\0');
        if (nul == std::string_view::npos)
            break;
        pieces.push_back(data.substr(0, nul));
        data.remove_prefix(nul + 1);
    }
    // Added even when empty, so the result always has a back().
    pieces.push_back(data);
    return pieces;
}

const char* UseLocale(std::uint8_t selector)
{
    static const char* const names[] = {"C", "C.UTF-8", "de_DE.UTF-8"};
    // -1 equals no index, so the first call always reaches setlocale.
    static int current = -1;
    const int wanted = selector % 3;
    if (wanted != current) {
        if (std::setlocale(LC_ALL, names[wanted]) == nullptr) {
            std::fprintf(stderr, "locale %s is missing; scripts/install-deps.sh generates it\n", names[wanted]);
            std::abort();
        }
        current = wanted;
    }
    return names[wanted];
}

} // namespace fuzzinput
