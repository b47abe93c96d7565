#include "ReferenceModel.h"

#include "Reference.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace reference {

namespace {

// The program's two mask lists, written out here rather than taken from the
// engine.
constexpr const char* kJpgMasks = "*.jpg;*.jpeg;*.hif";
constexpr const char* kRawMasks =
    "*.cr3;*.cr2;*.dng;*.arw;*.raf;*.nef;*.drf;*.raw;*.pef;*.3fr;*.dcr;*.dcs;*.kdc;*.mew;*.mdc";

bool HasDigitBeforePeriod(const std::string& path)
{
    for (std::size_t i = 1; i < path.size(); ++i)
        if (path[i] == '.' && path[i - 1] >= '0' && path[i - 1] <= '9')
            return true;
    return false;
}

std::vector<std::string> DistinctBaseNames(const std::vector<std::string>& files)
{
    std::vector<std::string> names;
    for (const std::string& path : files) {
        std::string base;
        if (!Basisname(path, base))
            continue;
        bool seen = false;
        for (const std::string& kept : names)
            seen = seen || SameName(kept, base);
        if (!seen)
            names.push_back(base);
    }
    return names;
}

} // namespace

std::vector<std::string> ListSide(const std::string& dir, bool raw_side, bool digit_filter)
{
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
        return {};
    for (;;) {
        errno = 0;
        const dirent* e = readdir(d);
        if (e == nullptr)
            break;
        names.push_back(e->d_name);
    }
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
        if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        if (!MaskListMatches(raw_side ? kRawMasks : kJpgMasks, name))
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
        if (Basisname(path, base))
            for (const std::string& candidate : out.candidates)
                orphaned = orphaned || SameName(base, candidate);
        orphaned_files += orphaned ? 1 : 0;
    }
    const double half = static_cast<double>(cleaned.size()) * 0.5;
    if (static_cast<double>(orphaned_files) > half) {
        out.guard_tripped = true;
        out.only_files_trip = static_cast<double>(out.candidates.size()) <= half;
        return out;
    }
    for (const std::string& candidate : out.candidates) {
        if (candidate.empty())
            continue;
        for (const std::string& path : cleaned) {
            std::string base;
            if (Basisname(path, base) && base == candidate)
                out.delete_list.push_back(path);
        }
    }
    return out;
}

} // namespace reference
