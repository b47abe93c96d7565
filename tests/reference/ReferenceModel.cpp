/*
 * Works out, with fresh directory reads and nested loops, which files a cleaning run would remove.
 * Evaluate lists both sides, reduces the cleaned one to distinct base names, looks these up among
 * the names from ReadPartnerSide, and builds a delete list only when the majority guard has let
 * the result pass. StillOrphaned repeats just the partner lookup for paths listed earlier. Nothing
 * is kept between calls, so a result holds for the moment of its reads.
 */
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

// Pictures in formats no mask lists: never counted or deleted, but the
// same picture to a photographer, so they keep the other side's file. Raw
// formats in the RAW directory keep JPGs; picture formats in the JPG
// directory keep raw files.
constexpr const char* kRawPartnerMasks =
    "*.orf;*.ori;*.rw2;*.rwl;*.nrw;*.srw;*.iiq;*.cap;*.x3f;*.erf;*.mef;*.mos;*.mrw;*.srf;*.sr2;*.crw;*.fff;*.gpr;"
    "*.ptx;*.k25;*.bay";
constexpr const char* kJpgPartnerMasks = "*.heic;*.heif;*.jpe;*.jfif;*.tif;*.tiff;*.avif;*.jxl";

// One ASCII digit directly before a period is enough: "IMG_1001.JPG" passes on its last 1,
// "IMG_1001-edit.JPG" does not. Starting at 1 keeps path[i - 1] in range, and an empty path gives
// false.
bool HasDigitBeforePeriod(const std::string& path)
{
    for (std::size_t i = 1; i < path.size(); ++i)
        if (path[i] == '.' && path[i - 1] >= '0' && path[i - 1] <= '9')
            return true;
    return false;
}

// Names that SameName holds equal collapse into the spelling met first, so directory order decides
// which one survives. Evaluate later compares that spelling byte for byte when it collects files.
// An empty base name is kept like any other.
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

// The same search as Paired without the caseless form; Evaluate uses it only to count names that
// the caseless rule alone saved.
bool PairedWithoutFolding(const std::string& name, const std::vector<std::string>& others)
{
    for (const std::string& other : others)
        if (Partners(name, other))
            return true;
    return false;
}

bool Paired(const std::string& name, const std::vector<std::string>& others)
{
    for (const std::string& other : others)
        if (Partners(name, other) || CaselessPartners(name, other))
            return true;
    return false;
}

// The names the cleaned side's pictures find partners among. A JPG the digit
// filter hides is neither counted nor shown, but the picture is there, so
// its raw file is no orphan; nor is a picture whose partner is in a format
// only the partner lists know. Those names come second, kept apart from the
// listed names as the list never held them; an empty one names no picture
// and is left out.
struct PartnerNames {
    std::vector<std::string> listed;
    std::vector<std::string> hidden;
    std::vector<std::string> formats;
    std::size_t listed_files = 0;
};

// `raw_side` says which directory is read, not which side is being cleaned. Files the side's own
// masks already take are dropped, so a picture is not reported as both listed and partner format.
std::vector<std::string> PartnerFormatFiles(const std::string& dir, bool raw_side)
{
    std::vector<std::string> files;
    for (const std::string& path : ListEntries(dir, raw_side ? kRawPartnerMasks : kJpgPartnerMasks)) {
        const std::string name = path.substr(path.rfind('/') + 1);
        std::string base;
        if (!MaskListMatches(raw_side ? kRawMasks : kJpgMasks, name) && Basisname(path, base) && !base.empty())
            files.push_back(path);
    }
    return files;
}

// The partner side is the one not being cleaned: JPGs in raw mode, raw files otherwise.
// `listed_files` counts files before duplicates collapse, which lets StillOrphaned recognise a
// side without files.
PartnerNames ReadPartnerSide(const Setup& setup)
{
    PartnerNames side;
    const std::vector<std::string> files =
        setup.raw_mode ? ListSide(setup.jpg_dir, false, setup.digit_filter) : ListSide(setup.raw_dir, true, false);
    side.listed = DistinctBaseNames(files);
    side.listed_files = files.size();
    side.formats = DistinctBaseNames(setup.raw_mode ? PartnerFormatFiles(setup.jpg_dir, false)
                                                     : PartnerFormatFiles(setup.raw_dir, true));
    // Only JPGs pass through the digit filter, so hidden partners can exist only when raw files
    // are cleaned with the filter on. The unfiltered listing is reduced to what the filter
    // rejects, such as "Portrait.JPG".
    if (setup.raw_mode && setup.digit_filter) {
        std::vector<std::string> hidden_files;
        for (const std::string& path : ListSide(setup.jpg_dir, false, false))
            if (!HasDigitBeforePeriod(path))
                hidden_files.push_back(path);
        side.hidden = DistinctBaseNames(hidden_files);
    }
    return side;
}

bool PairedAnywhere(const std::string& name, const PartnerNames& partner)
{
    return Paired(name, partner.listed) || Paired(name, partner.hidden) || Paired(name, partner.formats);
}

} // namespace

std::vector<std::string> ListEntries(const std::string& dir, const char* masks)
{
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
        return {};
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart; a
        // value left from an earlier call would look like a read error.
        errno = 0;
        const dirent* e = readdir(d);
        if (e == nullptr)
            break;
        names.push_back(e->d_name);
    }
    // Taken before closedir, which may change errno itself.
    const bool read_error = errno != 0;
    closedir(d);
    // A partial listing is thrown away whole: on the partner side, the missing names would make
    // paired pictures look orphaned.
    if (read_error)
        return {};

    std::vector<std::string> files;
    for (const std::string& name : names) {
        if (name == "." || name == "..")
            continue;
        const std::string path = dir + "/" + name;
        struct stat st;
        // stat follows links, so a link to a file counts and a dangling one is skipped.
        if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        if (MaskListMatches(masks, name))
            files.push_back(path);
    }
    return files;
}

std::vector<std::string> ListSide(const std::string& dir, bool raw_side, bool digit_filter)
{
    std::vector<std::string> files;
    for (const std::string& path : ListEntries(dir, raw_side ? kRawMasks : kJpgMasks))
        if (raw_side || !digit_filter || HasDigitBeforePeriod(path))
            files.push_back(path);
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
    const std::vector<std::string> cleaned_names = DistinctBaseNames(cleaned);
    const PartnerNames partner = ReadPartnerSide(setup);

    // Names that would be orphans if partner formats did not count. They include all candidates
    // and serve only to tell whether those formats changed the guard's verdict.
    std::vector<std::string> without_formats;
    for (const std::string& name : cleaned_names) {
        if (!Paired(name, partner.listed) && !Paired(name, partner.hidden))
            without_formats.push_back(name);
        if (!PairedAnywhere(name, partner)) {
            out.candidates.push_back(name);
            continue;
        }
        if (!PairedWithoutFolding(name, partner.listed) && !PairedWithoutFolding(name, partner.hidden) &&
            !PairedWithoutFolding(name, partner.formats))
            ++out.caseless_only;
        // Hidden partners are asked first, so a name with both a hidden JPG and a partner-format
        // file counts as hidden_jpg_only.
        if (!Paired(name, partner.listed)) {
            if (Paired(name, partner.hidden))
                ++out.hidden_jpg_only;
            else
                ++out.format_only;
        }
    }
    // This order carries over to the delete list, which is built candidate by candidate.
    std::sort(out.candidates.begin(), out.candidates.end(), NameBefore);

    // Hidden twins ("._NAME", base name empty) come and go with the card's
    // last Mac; they count neither among the orphans nor in the side.
    std::size_t named_files = 0;
    std::size_t orphaned_files = 0;
    std::size_t orphaned_unnamed = 0;
    std::size_t orphaned_without_formats = 0;
    // The guard weighs files, not names: IMG_1.CR3 and IMG_1.DNG share one candidate but count as
    // two orphans.
    for (const std::string& path : cleaned) {
        std::string base;
        if (!Basisname(path, base))
            continue;
        bool orphaned = false;
        for (const std::string& candidate : out.candidates)
            orphaned = orphaned || SameName(base, candidate);
        if (base.empty()) {
            ++out.unnamed_files;
            orphaned_unnamed += orphaned ? 1 : 0;
            continue;
        }
        ++named_files;
        orphaned_files += orphaned ? 1 : 0;
        bool orphaned_anyway = false;
        for (const std::string& name : without_formats)
            orphaned_anyway = orphaned_anyway || SameName(base, name);
        orphaned_without_formats += orphaned_anyway ? 1 : 0;
    }
    std::size_t named_candidates = 0;
    for (const std::string& candidate : out.candidates)
        named_candidates += candidate.empty() ? 0 : 1;

    const double half = static_cast<double>(named_files) * 0.5;
    // Exactly half still passes: 3 orphans among 6 named files are not more than 3.0, while 4
    // among 7 exceed 3.5.
    const bool tripped = static_cast<double>(orphaned_files) > half;
    // With 5 named files, 2 of them orphaned, 2 > 2.5 fails; two orphaned unnamed files would make
    // it 4 > 3.5, so the flag is set.
    out.unnamed_turned_guard = tripped != (static_cast<double>(orphaned_files + orphaned_unnamed) >
                                           static_cast<double>(cleaned.size()) * 0.5);
    out.formats_turned_guard = tripped != (static_cast<double>(orphaned_without_formats) > half);
    if (tripped) {
        out.guard_tripped = true;
        // Three paired files plus two orphaned names with two files each give 4 orphans against
        // 3.5 and trip the guard, but 2 names would not. The candidates stay filled on this
        // return; the delete list stays empty.
        out.only_files_trip = static_cast<double>(named_candidates) <= half;
        return out;
    }
    for (const std::string& candidate : out.candidates) {
        if (candidate.empty())
            continue;
        // Files of one candidate follow in directory order, and only those whose base name has
        // exactly the candidate's bytes.
        for (const std::string& path : cleaned) {
            std::string base;
            if (Basisname(path, base) && base == candidate)
                out.delete_list.push_back(path);
        }
    }
    return out;
}

// Only the partner side is read again; the paths in `listed` are taken as given and keep their
// order.
std::vector<std::string> StillOrphaned(const Setup& setup, const std::vector<std::string>& listed)
{
    const PartnerNames partner = ReadPartnerSide(setup);
    std::vector<std::string> going;
    // Without this stop an empty or unreadable partner side would turn every listed file into an
    // orphan. Hidden JPGs and partner formats do not count as files here.
    if (partner.listed_files == 0)
        return going;
    for (const std::string& path : listed) {
        std::string base;
        if (Basisname(path, base) && !PairedAnywhere(base, partner))
            going.push_back(path);
    }
    return going;
}

} // namespace reference
