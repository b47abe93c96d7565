#include "MaskList.h"

#include "Tuning.h"
#include "Utf8.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace {

// Mask matching must not depend on the user's locale (the masks are ours),
// but must fold non-ASCII letters as Unicode does.
char32_t Lower(char32_t c)
{
    if (c < 0x80)
        return (c >= U'A' && c <= U'Z') ? c + 32 : c;
    if (c >= 0xDC80 && c <= 0xDCFF)
        return c;
    const locale_t loc = UnicodeCtype();
    if (loc == static_cast<locale_t>(nullptr))
        return c;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc));
}

bool IsPlain(char32_t c)
{
    return c != U'*' && c != U'?' && c != U'[';
}

// Matches one bracket group starting at pattern[p] == '['. On success sets
// `next` to the index after the closing ']'. A '[' without a closing ']' is
// an ordinary character.
bool MatchGroup(std::u32string_view pattern, std::size_t p, char32_t c, bool& matched, std::size_t& next)
{
    std::size_t i = p + 1;
    bool negate = false;
    if (i < pattern.size() && pattern[i] == U'!') {
        negate = true;
        ++i;
    }
    const std::size_t first = i;
    bool hit = false;
    while (i < pattern.size() && (pattern[i] != U']' || i == first)) {
        char32_t lo = pattern[i];
        char32_t hi = lo;
        if (i + 2 < pattern.size() && pattern[i + 1] == U'-' && pattern[i + 2] != U']') {
            hi = pattern[i + 2];
            i += 3;
        } else {
            ++i;
        }
        if (c >= lo && c <= hi)
            hit = true;
    }
    if (i >= pattern.size())
        return false;
    matched = hit != negate;
    next = i + 1;
    return true;
}

// Matches the single-character token at pattern[p] against c; returns the
// index after the token, or npos when it does not match.
std::size_t MatchOne(std::u32string_view pattern, std::size_t p, char32_t c)
{
    const char32_t t = pattern[p];
    if (t == U'?')
        return p + 1;
    if (t == U'[') {
        bool matched = false;
        std::size_t next = 0;
        if (MatchGroup(pattern, p, c, matched, next))
            return matched ? next : std::u32string_view::npos;
    }
    return t == c ? p + 1 : std::u32string_view::npos;
}

} // namespace

void LowerCaseCodePoints(std::string_view text, std::u32string& out)
{
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp;
        const std::size_t len = DecodeUtf8(text, i, cp);
        if (len == 0) {
            out.push_back(0xDC00 + static_cast<unsigned char>(text[i]));
            ++i;
        } else {
            out.push_back(Lower(cp));
            i += len;
        }
    }
}

bool GlobMatch(std::u32string_view pattern, std::u32string_view name)
{
    constexpr auto npos = std::u32string_view::npos;
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = npos;
    std::size_t star_n = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == U'*') {
            star = ++p;
            star_n = n;
            continue;
        }
        if (p < pattern.size()) {
            const std::size_t next = MatchOne(pattern, p, name[n]);
            if (next != npos) {
                p = next;
                ++n;
                continue;
            }
        }
        if (star == npos)
            return false;
        p = star;
        n = ++star_n;
    }
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

MaskList::MaskList(std::string_view masks)
{
    std::size_t start = 0;
    while (start <= masks.size()) {
        std::size_t end = masks.find(';', start);
        if (end == std::string_view::npos)
            end = masks.size();
        const std::string_view piece = masks.substr(start, end - start);
        if (!piece.empty()) {
            Mask mask;
            LowerCaseCodePoints(piece, mask.pattern);
            mask.suffix_only = mask.pattern.size() >= 1 && mask.pattern[0] == U'*';
            for (std::size_t k = 1; k < mask.pattern.size() && mask.suffix_only; ++k)
                mask.suffix_only = IsPlain(mask.pattern[k]);
            mask.has_ascii_tail = tuning::kMaskAsciiTail && mask.suffix_only;
            for (std::size_t k = 1; k < mask.pattern.size() && mask.has_ascii_tail; ++k) {
                mask.has_ascii_tail = mask.pattern[k] < 0x80;
                mask.ascii_tail.push_back(static_cast<char>(mask.pattern[k]));
            }
            masks_.push_back(std::move(mask));
        }
        start = end + 1;
    }
}

namespace {

enum class TailMatch { No, Yes, Undecided };

// The last bytes of a name against a lower-case ASCII tail. When those bytes
// are ASCII they are the name's last code points whatever precedes them (an
// ASCII byte never continues a UTF-8 sequence), and only ASCII folds to
// ASCII among them; any other byte leaves the decision to the decoder,
// because a non-ASCII letter may lower-case to ASCII (KELVIN SIGN to 'k').
TailMatch MatchAsciiTail(std::string_view name, const std::string& tail)
{
    // Fewer bytes than the tail has characters: fewer characters, too.
    if (name.size() < tail.size())
        return TailMatch::No;
    const char* end = name.data() + (name.size() - tail.size());
    bool equal = true;
    for (std::size_t k = 0; k < tail.size(); ++k) {
        const auto b = static_cast<unsigned char>(end[k]);
        if (b >= 0x80)
            return TailMatch::Undecided;
        const char lower = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
        equal = equal && lower == tail[k];
    }
    return equal ? TailMatch::Yes : TailMatch::No;
}

} // namespace

bool MaskList::Matches(std::string_view name) const
{
    thread_local std::u32string lowered;
    bool decoded = false;
    for (const Mask& mask : masks_) {
        if (mask.has_ascii_tail) {
            const TailMatch m = MatchAsciiTail(name, mask.ascii_tail);
            if (m == TailMatch::Yes)
                return true;
            if (m == TailMatch::No)
                continue;
        }
        if (!decoded) {
            LowerCaseCodePoints(name, lowered);
            decoded = true;
        }
        const std::u32string_view view(lowered);
        if (mask.suffix_only) {
            const std::u32string_view tail = std::u32string_view(mask.pattern).substr(1);
            if (view.size() >= tail.size() && view.substr(view.size() - tail.size()) == tail)
                return true;
        } else if (GlobMatch(mask.pattern, view)) {
            return true;
        }
    }
    return false;
}
