#pragma once

#include <string>
#include <string_view>

// Slow, plain versions of the rules for names, written from the rules and
// sharing no code with the engine: the fuzz targets, the differential model
// and the engine tests hold the engine's fast paths against these. Every
// comparison upper-cases afresh and calls strcoll.
namespace reference {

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

// Upper-casing per character under the process locale: mbrtowc, towupper,
// wcrtomb. Undecodable bytes stay, a character that cannot be encoded back
// becomes '?'.
std::string UpperCase(std::string_view text);

// Sign of strcoll on the upper-cased texts.
int CompareNames(std::string_view a, std::string_view b);
bool SameName(std::string_view a, std::string_view b);
bool NameBefore(std::string_view a, std::string_view b);

// Partners: the same name, or the same upper case under Unicode's rules
// (C.UTF-8) whatever the user's locale is.
bool Partners(std::string_view a, std::string_view b);

// The text a reader sees, independent of letter case and of composed or
// decomposed accents: NFD(casefold(NFD(text))) as GLib computes it, with full
// case folding (ß and ẞ become "ss"). False for a text that is not valid
// UTF-8: it has no such form.
bool CaselessForm(std::string_view text, std::string& form);

// Partners also when both names have a caseless form and the forms are the
// same (a canonical caseless match), whatever the locale.
bool CaselessPartners(std::string_view a, std::string_view b);

// The file name of a path up to its first period; false without a period.
bool Basisname(std::string_view path, std::string& base);

} // namespace reference
