#include "NameKey.h"

#include "Parallel.h"
#include "Tuning.h"
#include "Utf8.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <future>
#include <glib.h>
#include <langinfo.h>
#include <locale.h>
#include <map>
#include <mutex>
#include <string>
#include <wctype.h>

namespace {

bool IsIdentityCollation()
{
    const char* name = std::setlocale(LC_COLLATE, nullptr);
    if (name == nullptr)
        return false;
    // glibc's C.UTF-8 collates by code point, which is byte order in UTF-8.
    for (const char* c : {"C", "POSIX", "C.UTF-8", "C.utf8"})
        if (std::strcmp(name, c) == 0)
            return true;
    return false;
}

// Upper-cases one character that mbrtowc decoded; a character the locale
// cannot encode back becomes '?'.
void AppendUpper(wchar_t wc, std::string& out)
{
    const wint_t up = std::towupper(static_cast<wint_t>(wc));
    char buf[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t n = std::wcrtomb(buf, static_cast<wchar_t>(up), &state);
    if (n == static_cast<std::size_t>(-1))
        out.push_back('?');
    else
        out.append(buf, n);
}

// Whether the character type `ctype` may upper-case a character otherwise
// than C.UTF-8 does: a million code points, compared on several threads.
// Made from the name, not from the process locale, so that it can be asked
// after a later setlocale.
bool UpperCaseMayDifferFromUnicode(const std::string& ctype)
{
    const locale_t unicode = UnicodeCtype();
    if (unicode == static_cast<locale_t>(nullptr))
        return true;
    // C.UTF-8 itself: the very tables it is held against.
    if (ctype == "C.UTF-8" || ctype == "C.utf8")
        return false;
    const locale_t own = newlocale(LC_CTYPE_MASK, ctype.c_str(), static_cast<locale_t>(nullptr));
    if (own == static_cast<locale_t>(nullptr))
        return true;
    std::atomic<bool> differs = std::strcmp(nl_langinfo_l(CODESET, own), "UTF-8") != 0;
    constexpr wint_t Last = 0x10FFFF;
    ParallelFor(tuning::kThreads && !differs, Last + 1, 65536, [&](std::size_t, std::size_t first, std::size_t end) {
        for (auto c = static_cast<wint_t>(first); c < end && !differs.load(std::memory_order_relaxed); ++c)
            if (towupper_l(c, own) != towupper_l(c, unicode))
                differs = true;
    });
    freelocale(own);
    return differs;
}

// Asked once per locale, when first needed: a locale that upper-cases as
// C.UTF-8 does never needs the Unicode rule's table at all.
std::shared_future<bool> UpperCaseCheck()
{
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    const std::string name = ctype == nullptr ? "" : ctype;
    static std::mutex guard;
    static std::map<std::string, std::shared_future<bool>> known;
    const std::lock_guard<std::mutex> lock(guard);
    if (const auto it = known.find(name); it != known.end())
        return it->second;
    std::shared_future<bool> check = std::async(std::launch::deferred, UpperCaseMayDifferFromUnicode, name).share();
    known.emplace(name, check);
    return check;
}

} // namespace

void UnicodeUpperCase(std::string_view name, std::string& out)
{
    out.clear();
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        char32_t cp;
        const std::size_t n = DecodeUtf8(name, i, cp);
        if (n == 0) {
            out.push_back(name[i++]);
            continue;
        }
        if (cp < 0x80)
            out.push_back(cp >= U'a' && cp <= U'z' ? static_cast<char>(cp - 32) : static_cast<char>(cp));
        else if (UnicodeCtype() == static_cast<locale_t>(nullptr))
            out.append(name.substr(i, n));
        else
            AppendUtf8(static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), UnicodeCtype())), out);
        i += n;
    }
}

NameKeyMaker::NameKeyMaker()
    : identity_collation_(IsIdentityCollation()), upper_case_may_differ_(UpperCaseCheck())
{
    for (int c = 1; c < 128; ++c) {
        const char byte = static_cast<char>(c);
        wchar_t wc;
        std::mbstate_t state{};
        std::string upper;
        if (std::mbrtowc(&wc, &byte, 1, &state) == 1)
            AppendUpper(wc, upper);
        if (upper.size() == 1 && upper[0] != '\0')
            ascii_upper_[c] = upper[0];
    }
}

void NameKeyMaker::UpperCase(std::string_view name, std::string& out) const
{
    out.clear();
    std::size_t i = 0;
    out.reserve(name.size());
    std::mbstate_t state{};
    while (i < name.size()) {
        const auto b = static_cast<unsigned char>(name[i]);
        if (tuning::kAsciiUpperTable && b < 128 && ascii_upper_[b] != 0) {
            out.push_back(ascii_upper_[b]);
            ++i;
            continue;
        }
        wchar_t wc;
        const std::size_t n = std::mbrtowc(&wc, name.data() + i, name.size() - i, &state);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2) || n == 0) {
            // Bytes that do not decode stay as they are.
            out.push_back(name[i]);
            state = std::mbstate_t{};
            ++i;
            continue;
        }
        AppendUpper(wc, out);
        i += n;
    }
}

std::string_view NameKeyMaker::Key(std::string_view name, std::string& out) const
{
    if (identity_collation_) {
        UpperCase(name, out);
        return out;
    }
    thread_local std::string upper;
    UpperCase(name, upper);
    out.resize(std::max<std::size_t>(out.capacity(), upper.size() * 4 + 16));
    std::size_t n = std::strxfrm(out.data(), upper.c_str(), out.size());
    if (n >= out.size()) {
        out.resize(n + 1);
        n = std::strxfrm(out.data(), upper.c_str(), out.size());
    }
    out.resize(n);
    return out;
}

bool CaselessForm(std::string_view name, std::string& out)
{
    const auto laenge = static_cast<gssize>(name.size());
    if (!g_utf8_validate(name.data(), laenge, nullptr))
        return false;
    // Decomposed first: casefolding a precomposed letter and its decomposed
    // spelling need not give forms that normalise alike otherwise.
    gchar* zerlegt = g_utf8_normalize(name.data(), laenge, G_NORMALIZE_NFD);
    if (zerlegt == nullptr)
        return false;
    gchar* gefaltet = g_utf8_casefold(zerlegt, -1);
    g_free(zerlegt);
    gchar* form = g_utf8_normalize(gefaltet, -1, G_NORMALIZE_NFD);
    g_free(gefaltet);
    if (form == nullptr)
        return false;
    out.assign(form);
    g_free(form);
    return true;
}
