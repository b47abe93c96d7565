/*
 * Works out by plain loops which files on the cleaned side of a directory pair have no partner on
 * the other. Evaluate lists both sides, reduces the paths to distinct base names, pairs them,
 * sorts the unpaired ones, lets the guard judge their share and only then turns names back into
 * paths. Name comparisons read the process locale, so the caller has to set it first; mask
 * matching and the second pairing rule switch the calling thread to a Unicode locale and back.
 */
#include "ReferenceModel.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <dirent.h>
#include <locale.h>
#include <sys/stat.h>

namespace reference {

namespace {

const std::vector<std::string> kJpgEndings = {".jpg", ".jpeg", ".hif"};
const std::vector<std::string> kRawEndings = {".cr3", ".cr2", ".dng", ".arw", ".raf", ".nef", ".drf", ".raw",
                                              ".pef", ".3fr", ".dcr", ".dcs", ".kdc", ".mew", ".mdc"};

// Mask matching folds case the Unicode way whatever the user's locale is.
locale_t UnicodeLocale()
{
    static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc;
}

// The name as lower-cased characters; a byte that does not start a valid
// character stands for itself, outside the range of characters.
std::vector<unsigned long> LowerCharacters(const std::string& text)
{
    std::vector<unsigned long> out;
    const locale_t saved = uselocale(UnicodeLocale());
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < text.size()) {
        wchar_t wc;
        const std::size_t n = std::mbrtowc(&wc, text.data() + i, text.size() - i, &state);
        // glibc still decodes forms beyond U+10FFFF, which UTF-8 does not have.
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2) || n == 0 ||
            static_cast<unsigned long>(wc) > 0x10FFFF) {
            // A stray byte 0xFF becomes 0x1100FF, above every Unicode code point, so it can equal
            // only the same stray byte and no decoded character.
            out.push_back(0x110000UL + static_cast<unsigned char>(text[i]));
            // The state is unspecified after a decoding error; a fresh one lets the next byte
            // start a character.
            state = std::mbstate_t{};
            ++i;
        } else {
            out.push_back(static_cast<unsigned long>(std::towlower(static_cast<wint_t>(wc))));
            i += n;
        }
    }
    uselocale(saved);
    return out;
}

// Every mask of both lists is '*' followed by plain characters, so a whole-
// name match is "ends with" on lower-cased characters.
bool MatchesOneOf(const std::string& name, const std::vector<std::string>& endings)
{
    const std::vector<unsigned long> lowered = LowerCharacters(name);
    for (const std::string& ending : endings) {
        const std::vector<unsigned long> tail = LowerCharacters(ending);
        if (lowered.size() >= tail.size() && std::equal(tail.begin(), tail.end(), lowered.end() - tail.size()))
            return true;
    }
    return false;
}

bool HasDigitBeforePeriod(const std::string& path)
{
    // Starts at 1 to have a byte to look back at. ListSide passes the full path, so a match in a
    // directory name counts too.
    for (std::size_t i = 1; i < path.size(); ++i)
        if (path[i] == '.' && path[i - 1] >= '0' && path[i - 1] <= '9')
            return true;
    return false;
}

// Cuts at the first period after the last slash: IMG_1.CR2.xmp gives IMG_1, and ._IMG_1.ARW gives
// an empty base but still returns true.
bool BaseName(const std::string& path, std::string& base)
{
    const std::size_t slash = path.rfind('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.find('.');
    if (dot == std::string::npos)
        return false;
    base = file.substr(0, dot);
    return true;
}

// Upper case per character under the process locale's character type.
std::string UpperCase(const std::string& text)
{
    std::string out;
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < text.size()) {
        wchar_t wc;
        const std::size_t n = std::mbrtowc(&wc, text.data() + i, text.size() - i, &state);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2) || n == 0) {
            out.push_back(text[i]);
            state = std::mbstate_t{};
            ++i;
            continue;
        }
        // towupper maps one character to one, so ß cannot become SS here; the encoded length may
        // still change, hence the buffer of MB_LEN_MAX.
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

// Keeps the first spelling met, in listing order: IMG_1.CR2 followed by img_1.DNG leaves just
// IMG_1.
std::vector<std::string> DistinctBaseNames(const std::vector<std::string>& files)
{
    std::vector<std::string> names;
    for (const std::string& path : files) {
        std::string base;
        if (!BaseName(path, base))
            continue;
        bool seen = false;
        for (const std::string& kept : names)
            seen = seen || SameName(kept, base);
        if (!seen)
            names.push_back(base);
    }
    return names;
}

std::string UnicodeUpperCase(const std::string& text)
{
    const locale_t saved = uselocale(UnicodeLocale());
    std::string out = UpperCase(text);
    uselocale(saved);
    return out;
}

} // namespace

bool Partners(const std::string& a, const std::string& b)
{
    // In a plain C locale ä and Ä fail the first test but pass the second, which compares bytes.
    return SameName(a, b) || UnicodeUpperCase(a) == UnicodeUpperCase(b);
}

bool SameName(const std::string& a, const std::string& b)
{
    return std::strcoll(UpperCase(a).c_str(), UpperCase(b).c_str()) == 0;
}

bool NameBefore(const std::string& a, const std::string& b)
{
    return std::strcoll(UpperCase(a).c_str(), UpperCase(b).c_str()) < 0;
}

// Returns full paths in readdir order. A directory that cannot be opened or read to its end yields
// an empty list, which Evaluate treats like a side without files.
std::vector<std::string> ListSide(const std::string& dir, bool raw_side, bool digit_filter)
{
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
        return {};
    for (;;) {
        // readdir returns null both at the end and on error; only errno tells them apart.
        errno = 0;
        const dirent* e = readdir(d);
        if (e == nullptr)
            break;
        names.push_back(e->d_name);
    }
    // Saved before closedir, which may change errno.
    const bool read_error = errno != 0;
    closedir(d);
    if (read_error)
        return {};

    std::vector<std::string> files;
    for (const std::string& name : names) {
        if (name == "." || name == "..")
            continue;
        const std::string path = dir + "/" + name;
        struct stat st;
        // stat follows links, so a link to a file counts, while a dangling link or a directory
        // named x.jpg is left out.
        if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        if (!MatchesOneOf(name, raw_side ? kRawEndings : kJpgEndings))
            continue;
        if (!raw_side && digit_filter && !HasDigitBeforePeriod(path))
            continue;
        files.push_back(path);
    }
    return files;
}

Outcome Evaluate(const Setup& setup)
{
    Outcome out;
    out.jpg_files = ListSide(setup.jpg_dir, false, setup.digit_filter);
    out.raw_files = ListSide(setup.raw_dir, true, false);
    if (out.jpg_files.empty() || out.raw_files.empty()) {
        out.side_empty = true;
        return out;
    }

    const std::vector<std::string>& cleaned = setup.raw_mode ? out.raw_files : out.jpg_files;
    const std::vector<std::string>& partner = setup.raw_mode ? out.jpg_files : out.raw_files;
    const std::vector<std::string> cleaned_names = DistinctBaseNames(cleaned);
    const std::vector<std::string> partner_names = DistinctBaseNames(partner);

    for (const std::string& name : cleaned_names) {
        bool paired = false;
        for (const std::string& other : partner_names)
            paired = paired || Partners(name, other);
        if (!paired)
            out.candidates.push_back(name);
    }
    std::sort(out.candidates.begin(), out.candidates.end(), NameBefore);

    std::size_t orphaned_files = 0;
    for (const std::string& path : cleaned) {
        std::string base;
        bool orphaned = false;
        if (BaseName(path, base))
            for (const std::string& candidate : out.candidates)
                orphaned = orphaned || SameName(base, candidate);
        // Files count here, not names: an orphaned IMG_9 with a .CR2 and a .DNG adds two.
        orphaned_files += orphaned ? 1 : 0;
    }
    // Exactly half passes: with 4 files 2 orphans go through and 3 trip the guard; with 5 files
    // the limit is 2.5.
    const double half = static_cast<double>(cleaned.size()) * 0.5;
    if (static_cast<double>(orphaned_files) > half) {
        out.guard_tripped = true;
        // With IMG_1.CR2, IMG_1.DNG and a paired IMG_2.CR2, two orphaned files exceed 1.5 but one
        // name does not, so this is true.
        out.only_files_trip = static_cast<double>(out.candidates.size()) <= half;
        return out;
    }
    for (const std::string& candidate : out.candidates) {
        // An empty name, as from ._IMG_1.ARW, never puts a file on the list.
        if (candidate.empty())
            continue;
        for (const std::string& path : cleaned) {
            std::string base;
            // Compared byte for byte, unlike SameName above: a path whose base name differs in
            // case from the kept spelling stays off the list.
            if (BaseName(path, base) && base == candidate)
                out.delete_list.push_back(path);
        }
    }
    return out;
}

} // namespace reference
