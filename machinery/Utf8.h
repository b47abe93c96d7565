#pragma once

#include <cstddef>
#include <locale.h>
#include <string>
#include <string_view>

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when the
// bytes there are not a valid, shortest-form sequence.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp);

// Appends the UTF-8 form of a valid code point.
void AppendUtf8(char32_t cp, std::string& out);

// The character type of C.UTF-8, which carries the full Unicode case tables
// in every glibc we build against; null where that locale is missing.
locale_t UnicodeCtype();
