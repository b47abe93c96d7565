#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Slow, plain versions of the rules the engine implements with fast paths,
// for the fuzz targets to hold the engine against.
namespace fuzzref {

// Text as lower-cased characters under Unicode case rules; a byte that does
// not start a valid character becomes U+DC00 plus the byte, as the engine
// documents for names that are not UTF-8.
std::u32string LowerCharacters(std::string_view text);

// Whole-name match of one mask with '*', '?', '[set]', '[a-z]', '[!set]', no
// escape; a '[' without a closing ']' is an ordinary character, a ']' right
// after '[' or '[!' belongs to the set.
bool MaskMatches(std::u32string_view mask, std::u32string_view name);

// Masks separated by ';', empty pieces ignored, case-insensitive.
bool MaskListMatches(std::string_view masks, std::string_view name);

// Upper-casing per character under the process locale; undecodable bytes
// stay, a character that cannot be encoded back becomes '?'.
std::string UpperCase(std::string_view text);

// Sign of strcoll on the upper-cased texts.
int CompareNames(std::string_view a, std::string_view b);

// The file name of a path up to its first period; false without a period.
bool BaseName(std::string_view path, std::string& base);

// Pieces of `data` between NUL bytes.
std::vector<std::string_view> SplitAtNul(std::string_view data, std::size_t limit);

// Switches the whole process to the locale chosen by `selector`, only when
// it differs from the current choice; returns its name.
const char* UseLocale(std::uint8_t selector);

} // namespace fuzzref
