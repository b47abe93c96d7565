/*
 * Matches names against wildcard masks, compares names without regard to case and cuts a path down
 * to its base name. Mask lists are split, lowered to code points and handed to a recursive matcher
 * with a memo table. Name comparison upper-cases in the calling thread's current locale, so its
 * results depend on that locale; Partners adds a second try in C.UTF-8, and the caseless form
 * relies on GLib instead. Where the locale is switched, it is switched for this thread only and
 * restored before returning.
 */
#include "Reference.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <glib.h>
#include <locale.h>
#include <vector>

namespace reference {

namespace {

locale_t UnicodeLocale()
{
    // Created on first use and kept for the life of the process. If C.UTF-8 is unavailable the
    // handle is null, and uselocale with a null handle leaves the current locale in force.
    static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc;
}

// Finds the ']' closing the group that starts at mask[open] == '[', or npos.
std::size_t GroupEnd(std::u32string_view mask, std::size_t open)
{
    std::size_t i = open + 1;
    if (i < mask.size() && mask[i] == U'!')
        ++i;
    // A ']' right after "[" or "[!" is a member, not the end: "[]a]" closes at index 3, while "[]"
    // has no end and gives npos.
    if (i < mask.size() && mask[i] == U']')
        ++i;
    while (i < mask.size() && mask[i] != U']')
        ++i;
    return i < mask.size() ? i : std::u32string_view::npos;
}

bool InGroup(std::u32string_view mask, std::size_t open, std::size_t close, char32_t c)
{
    // The caller passes a close found by GroupEnd for the same open, which keeps the reads below
    // inside the mask.
    std::size_t i = open + 1;
    bool negate = false;
    if (mask[i] == U'!') {
        negate = true;
        ++i;
    }
    bool hit = false;
    while (i < close) {
        // "a-z" is a range unless the '-' is the last thing before ']'.
        if (i + 2 < close && mask[i + 1] == U'-') {
            // Both ends are included, by code point. In "[a-c]" close is 4 and 1 + 2 < 4, so this
            // is a range; in "[a-]" close is 3, so 'a' and '-' are taken singly.
            hit = hit || (mask[i] <= c && c <= mask[i + 2]);
            i += 3;
        } else {
            hit = hit || mask[i] == c;
            ++i;
        }
    }
    return hit != negate;
}

// memo[p * (n_size + 1) + n]: 0 unknown, 1 no, 2 yes.
bool Match(std::u32string_view mask, std::size_t p, std::u32string_view name, std::size_t n,
           std::vector<unsigned char>& memo)
{
    // The reference stays valid through the recursion because memo is never resized. Storing each
    // pair of positions once keeps masks with several '*' from retrying the same tails over and
    // over.
    unsigned char& known = memo[p * (name.size() + 1) + n];
    if (known != 0)
        return known == 2;
    bool result;
    if (p == mask.size()) {
        result = n == name.size();
    } else if (mask[p] == U'*') {
        // The star either ends here or swallows one character and stays: "*a" on "ba" fails with
        // an empty star, then matches after swallowing 'b'.
        result = Match(mask, p + 1, name, n, memo) || (n < name.size() && Match(mask, p, name, n + 1, memo));
    } else if (n == name.size()) {
        // Tested after the star, since a trailing '*' still matches a used-up name. The branches
        // below may read name[n].
        result = false;
    } else if (mask[p] == U'?') {
        result = Match(mask, p + 1, name, n + 1, memo);
    } else if (mask[p] == U'[' && GroupEnd(mask, p) != std::u32string_view::npos) {
        const std::size_t close = GroupEnd(mask, p);
        result = InGroup(mask, p, close, name[n]) && Match(mask, close + 1, name, n + 1, memo);
    } else {
        // A '[' without a closing ']' also lands here and stands for itself.
        result = mask[p] == name[n] && Match(mask, p + 1, name, n + 1, memo);
    }
    known = result ? 2 : 1;
    return result;
}

} // namespace

std::u32string LowerCharacters(std::string_view text)
{
    std::u32string out;
    const locale_t saved = uselocale(UnicodeLocale());
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < text.size()) {
        wchar_t wc;
        const std::size_t n = std::mbrtowc(&wc, text.data() + i, text.size() - i, &state);
        // glibc still decodes the old five- and six-byte forms and values
        // above U+10FFFF; UTF-8 ends at U+10FFFF.
        const bool valid = n != static_cast<std::size_t>(-1) && n != static_cast<std::size_t>(-2) && n != 0 &&
                           static_cast<unsigned long>(wc) <= 0x10FFFF;
        if (!valid) {
            // An undecodable byte or a NUL becomes one character of its own, 0xFF for instance
            // 0xDCFF, so '?' can match it and different bytes stay different.
            out.push_back(0xDC00 + static_cast<unsigned char>(text[i]));
            // A failed or incomplete decode leaves the state unusable; decoding restarts cleanly
            // at the next byte.
            state = std::mbstate_t{};
            ++i;
        } else {
            out.push_back(static_cast<char32_t>(std::towlower(static_cast<wint_t>(wc))));
            i += n;
        }
    }
    uselocale(saved);
    return out;
}

bool MaskMatches(std::u32string_view mask, std::u32string_view name)
{
    // One extra row and column hold the positions past the end: a mask of 3 and a name of 5
    // characters need 4 * 6 cells.
    std::vector<unsigned char> memo((mask.size() + 1) * (name.size() + 1), 0);
    return Match(mask, 0, name, 0, memo);
}

bool MaskListMatches(std::string_view masks, std::string_view name)
{
    const std::u32string lowered = LowerCharacters(name);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = masks.find(';', start);
        const std::string_view piece = masks.substr(start, end == std::string_view::npos ? end : end - start);
        // Empty pieces are skipped, so an empty list or a stray ';' matches nothing, not even an
        // empty name.
        if (!piece.empty() && MaskMatches(LowerCharacters(piece), lowered))
            return true;
        if (end == std::string_view::npos)
            return false;
        start = end + 1;
    }
}

std::string UpperCase(std::string_view text)
{
    std::string out;
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < text.size()) {
        wchar_t wc;
        const std::size_t n = std::mbrtowc(&wc, text.data() + i, text.size() - i, &state);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2) || n == 0) {
            // Bytes that do not decode in the current locale are kept unchanged.
            out.push_back(text[i]);
            state = std::mbstate_t{};
            ++i;
            continue;
        }
        char buf[MB_LEN_MAX];
        std::mbstate_t back{};
        const std::size_t m = std::wcrtomb(buf, static_cast<wchar_t>(std::towupper(static_cast<wint_t>(wc))), &back);
        if (m == static_cast<std::size_t>(-1))
            out.push_back('?');
        else
            out.append(buf, m);
        i += n;
    }
    return out;
}

int CompareNames(std::string_view a, std::string_view b)
{
    const int c = std::strcoll(UpperCase(a).c_str(), UpperCase(b).c_str());
    // strcoll promises only a sign; this reduces it to -1, 0 or 1.
    return (c > 0) - (c < 0);
}

bool SameName(std::string_view a, std::string_view b)
{
    return CompareNames(a, b) == 0;
}

bool NameBefore(std::string_view a, std::string_view b)
{
    return CompareNames(a, b) < 0;
}

bool Partners(std::string_view a, std::string_view b)
{
    if (SameName(a, b))
        return true;
    // In the "C" locale upper-casing leaves "ä" alone, so "ä.jpg" and "Ä.jpg" differ above but
    // agree here. This pass compares bytes, not collation order.
    const locale_t saved = uselocale(UnicodeLocale());
    const bool same = UpperCase(a) == UpperCase(b);
    uselocale(saved);
    return same;
}

bool CaselessForm(std::string_view text, std::string& form)
{
    const std::string copy(text);
    // GLib stops at a NUL byte; a name holding one is no UTF-8 text of
    // that length.
    if (copy.find('\0') != std::string::npos || !g_utf8_validate(copy.c_str(), -1, nullptr))
        return false;
    gchar* decomposed = g_utf8_normalize(copy.c_str(), -1, G_NORMALIZE_NFD);
    gchar* folded = g_utf8_casefold(decomposed, -1);
    // Folding can yield composed characters again, hence the second decomposition. A composed "Ä"
    // and an "a" with a combining diaeresis end up identical.
    gchar* again = g_utf8_normalize(folded, -1, G_NORMALIZE_NFD);
    form = again;
    g_free(again);
    g_free(folded);
    g_free(decomposed);
    return true;
}

bool CaselessPartners(std::string_view a, std::string_view b)
{
    std::string form_a, form_b;
    // Two names that are not valid UTF-8 are no partners here, even when their bytes are equal.
    return CaselessForm(a, form_a) && CaselessForm(b, form_b) && form_a == form_b;
}

bool Basisname(std::string_view path, std::string& base)
{
    std::string file(path);
    const std::size_t slash = file.rfind('/');
    if (slash != std::string::npos)
        file.erase(0, slash + 1);
    // The first dot counts, after the directories are gone: "/d.x/IMG_1.a.jpg" gives "IMG_1" and
    // ".jpg" an empty base. Without a dot, base is left untouched.
    const std::size_t dot = file.find('.');
    if (dot == std::string::npos)
        return false;
    base = file.substr(0, dot);
    return true;
}

} // namespace reference
