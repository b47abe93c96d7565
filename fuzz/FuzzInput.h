#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Turning a fuzzer's bytes into what the targets check.
namespace fuzzinput {

// Pieces of `data` between NUL bytes, at most `limit`; the last piece keeps
// the rest.
std::vector<std::string_view> SplitAtNul(std::string_view data, std::size_t limit);

// Switches the whole process to the locale chosen by `selector`, only when
// it differs from the current choice; returns its name.
const char* UseLocale(std::uint8_t selector);

} // namespace fuzzinput
