#include "PairGenerator.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// splitmix64: fixed arithmetic, so a seed names the same tree on every
// compiler and library (the standard distributions do not promise that).
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }

private:
    std::uint64_t state_;
};

struct Style {
    std::string_view prefix;
    std::string_view raw_ext;
    unsigned weight;
};

// Canon, Sony, Fuji, Nikon bodies and two renamed shoots with umlauts.
constexpr Style kStyles[] = {
    {"IMG_", "CR3", 32}, {"_MG_", "CR2", 10}, {"DSC0", "ARW", 20}, {"DSCF", "RAF", 10},
    {"DSC_", "NEF", 15}, {"Hochzeit_Müller_", "DNG", 3}, {"Ausflug_Bäume_", "CR3", 2},
};
constexpr unsigned kStyleWeights = 92;

constexpr std::string_view kJpgExts[] = {"JPG", "JPG", "JPG", "JPG", "jpg", "jpg", "jpg", "jpeg", "HIF", "JPG"};
constexpr std::string_view kEdits[] = {"-bearbeitet", "_edit", "-Kopie", " (Kopie)"};

const Style& PickStyle(Rng& rng)
{
    unsigned r = static_cast<unsigned>(rng.Below(kStyleWeights));
    for (const Style& s : kStyles) {
        if (r < s.weight)
            return s;
        r -= s.weight;
    }
    return kStyles[0];
}

// Picture p of a style: the importer's date prefix, then the camera's own
// name with its counter 0001..9999, which wraps every 9999 pictures, as in a
// long-running archive. Every name carries the prefix so that names are as
// long in a small tree as in a large one.
std::string PictureName(std::size_t p, const Style& style)
{
    const std::size_t roll = p / 9999;
    const std::size_t seq = p % 9999 + 1;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04zu%02zu%02zu_", 2015 + roll / 336, roll / 28 % 12 + 1, roll % 28 + 1);
    std::string name = buf;
    name.append(style.prefix);
    std::snprintf(buf, sizeof buf, "%04zu", seq);
    name.append(buf);
    return name;
}

std::string AsciiLower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return s;
}

class Dir {
public:
    explicit Dir(const std::string& path) : path_(path)
    {
        if (mkdir(path.c_str(), 0755) != 0)
            Fail("mkdir");
        fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0)
            Fail("open");
    }
    ~Dir() { close(fd_); }
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;

    void File(const std::string& name)
    {
        const int fd = openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            Fail(name);
        close(fd);
    }
    void Subdir(const std::string& name)
    {
        if (mkdirat(fd_, name.c_str(), 0755) != 0)
            Fail(name);
    }
    void Link(const std::string& target, const std::string& name)
    {
        if (symlinkat(target.c_str(), fd_, name.c_str()) != 0)
            Fail(name);
    }

private:
    [[noreturn]] void Fail(const std::string& what)
    {
        throw std::runtime_error(path_ + ": " + what + ": " + std::strerror(errno));
    }
    std::string path_;
    int fd_ = -1;
};

} // namespace

PairCounts GeneratePair(const std::string& root, const PairSpec& wanted)
{
    Rng rng(wanted.seed);
    Dir jpg(root + "/JPG");
    Dir raw(root + "/RAW");
    PairCounts counts;
    const std::size_t n = wanted.files_per_side;

    // The odd entries every real card or share carries, none of them a
    // picture the comparison may pair: a sub-directory with a picture's
    // name, links to a directory and to nothing, desktop droppings.
    raw.Subdir("Archiv");
    raw.Subdir("Export.CR2");
    if (wanted.links) {
        raw.Link("Archiv", "Alt.CR3");
        raw.Link("Archiv/fehlt.CR3", "IMG_FEHLT_0001.CR3");
    }
    jpg.Subdir("Export.jpg");
    jpg.Subdir("bearbeitet");
    for (Dir* d : {&jpg, &raw}) {
        d->File(".DS_Store");
        d->File("Thumbs.db");
    }
    counts.other_entries += 11;

    // Names from an old Windows share: Latin-1 bytes, not UTF-8.
    for (int i = 1; i <= 3; ++i) {
        const std::string base = "M\xFCller_000" + std::to_string(i);
        raw.File(base + ".NEF");
        ++counts.raw_files;
        if (i != 3) {
            jpg.File(AsciiLower(base) + ".jpg");
            ++counts.jpg_files;
        }
    }
    // AppleDouble files a Mac leaves on a USB disk: hidden, empty base name.
    for (int i = 1; i <= 2; ++i) {
        raw.File("._IMG_000" + std::to_string(i) + ".CR3");
        jpg.File("._IMG_000" + std::to_string(i) + ".JPG");
        ++counts.raw_files;
        ++counts.jpg_files;
    }

    std::size_t p = 0;
    std::size_t links = 0;
    const std::size_t wanted_links = wanted.links ? 2 + n / 20'000 : 0;
    std::vector<std::string> partnered;
    while (counts.raw_files < n) {
        const Style& style = PickStyle(rng);
        const std::string base = PictureName(p++, style);

        // Panasonic and others whose raw format no mask lists.
        if (rng.Unit() < 0.03) {
            raw.File(base + ".RW2");
            ++counts.other_entries;
            if (counts.jpg_files < n) {
                jpg.File(base + ".JPG");
                ++counts.jpg_files;
            }
            continue;
        }

        const std::string raw_name = base + "." + std::string(style.raw_ext);
        if (links < wanted_links && rng.Unit() < 0.01) {
            raw.File("Archiv/" + raw_name);
            raw.Link("Archiv/" + raw_name, raw_name);
            ++links;
        } else {
            raw.File(raw_name);
        }
        ++counts.raw_files;
        // A picture converted to DNG keeps its original raw file too.
        if (style.raw_ext != "DNG" && counts.raw_files < n && rng.Unit() < 0.01) {
            raw.File(base + ".DNG");
            ++counts.raw_files;
        }
        if (rng.Unit() < 0.03) {
            raw.File(raw_name + ".xmp");
            ++counts.other_entries;
        }

        if (rng.Unit() < wanted.orphan_share || counts.jpg_files >= n)
            continue;
        const bool lower = rng.Unit() < 0.08;
        const std::string jpg_name = (lower ? AsciiLower(base) : base) + "." + std::string(kJpgExts[rng.Below(10)]);
        jpg.File(jpg_name);
        ++counts.jpg_files;
        if (partnered.size() < 4096 || rng.Unit() < 0.01)
            partnered.push_back(base);
    }

    // The JPG side is filled to n with edited copies (the digit filter drops
    // them) and pictures taken without raw, continuing the camera counters.
    while (counts.jpg_files < n) {
        if (!partnered.empty() && rng.Unit() < 0.2) {
            const std::string& base = partnered[rng.Below(partnered.size())];
            const std::string name = base + std::string(kEdits[rng.Below(4)]) + ".jpg";
            struct stat st;
            const std::string path = root + "/JPG/" + name;
            if (lstat(path.c_str(), &st) == 0)
                continue;
            jpg.File(name);
        } else {
            jpg.File(PictureName(p++, PickStyle(rng)) + "." + std::string(kJpgExts[rng.Below(10)]));
        }
        ++counts.jpg_files;
    }
    return counts;
}
