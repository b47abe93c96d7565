#include "HostileTree.h"

#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Rng = std::mt19937_64;

// Pieces of a picture stem. Members of one family are spellings that some
// locale may or may not take for the same name; the partner side picks
// another member now and then.
const std::vector<std::vector<std::string>> kFamilies = {
    {"IMG_", "img_", "Img_"},
    {"DSC", "dsc"},
    {"\xc3\xa4", "\xc3\x84", "a\xcc\x88", "A\xcc\x88"},           // ä Ä a+◌̈ A+◌̈
    {"B\xc3\xa4ume", "B\xc3\x84UME", "ba\xcc\x88ume"},               // Bäume BÄUME
    {"\xc3\xa9", "\xc3\x89", "e\xcc\x81"},                           // é É e+◌́
    {"Stra\xc3\x9f" "e", "STRASSE", "STRA\xe1\xba\x9e" "E"},         // ß, SS, ẞ
    {"\xc4\xb1", "I", "i"},                                          // dotless ı (2 bytes, upper 1)
    {"\xc5\xbf", "S", "s"},                                          // long ſ
    {"\xe2\xb1\xa5", "\xc8\xba"},                                    // ⱥ (3 bytes) Ⱥ (2 bytes)
    {"\xc9\x90", "\xe2\xb1\xaf"},                                    // ɐ (2 bytes) Ɐ (3 bytes)
    {"\xcf\x83", "\xce\xa3", "\xcf\x82"},                            // σ Σ ς
    {"\xc7\x86", "\xc7\x85", "\xc7\x84"},                            // ǆ ǅ Ǆ
    {"\xe2\x84\xaa", "k", "K"},                                      // Kelvin sign
    {"\xc4\xb0", "i", "I"},                                          // İ
    {"\xe6\x97\xa5\xe6\x9c\xac"},                                    // 日本
    {"\xf0\x9f\x99\x82"},                                            // emoji, 4 bytes
    {" "}, {"  "}, {"'"}, {"\""}, {"\n"}, {"\t"}, {"\\"}, {"-"}, {";"},
    {"$(touch pwned)"}, {"`id`"}, {"*"}, {"?"}, {"[1]"}, {"[!a]"}, {"%s"},
    {"\xff"}, {"\xfe"}, {"\xc3"}, {"\xe2\x82"}, {"\xed\xa0\x80"}, {"\xc0\xaf"},
};

const std::vector<std::string> kJpgEndings = {".jpg", ".JPG", ".Jpg", ".jpeg", ".JPEG", ".hif", ".HIF",
                                              ".h\xc4\xb0" "f",  // İ lower-cases to i
                                              ".bearbeitet.jpg", "..jpg"};
const std::vector<std::string> kRawEndings = {".CR3", ".cr3", ".CR2", ".DNG", ".dng", ".ARW", ".NEF", ".RAF",
                                              ".\xe2\x84\xaa" "DC",  // Kelvin sign lower-cases to k
                                              ".3FR", ".raw", ".x.CR3", "..CR2"};
// Names that no mask takes; they must never be touched.
const std::vector<std::string> kNoiseEndings = {".heic", ".CRW", ".jpg.bak", ".jpg ", ".xmp", ".png", "", ".JP G"};

const std::vector<std::string> kJpgDirNames = {"jpg", "JPG Bilder", "2024.05", "fotos 'neu'", "\xc3\xa4$(x)",
                                               "a\nb"};
const std::vector<std::string> kRawDirNames = {"raw", "RAW \"roh\"", "v1.2", "r\xff" "w", "back\\slash"};

template <class T>
const T& Pick(Rng& rng, const std::vector<T>& v)
{
    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
}

bool Chance(Rng& rng, double p)
{
    return std::bernoulli_distribution(p)(rng);
}

struct Stem {
    std::vector<std::size_t> family;
    std::vector<std::size_t> member;
    std::string number;
    bool digit_last = true;
    std::size_t pad = 0;
};

Stem RandomStem(Rng& rng)
{
    Stem s;
    const int pieces = std::uniform_int_distribution<int>(0, 3)(rng);
    for (int k = 0; k < pieces; ++k) {
        const std::size_t f = std::uniform_int_distribution<std::size_t>(0, kFamilies.size() - 1)(rng);
        s.family.push_back(f);
        s.member.push_back(std::uniform_int_distribution<std::size_t>(0, kFamilies[f].size() - 1)(rng));
    }
    s.number = std::to_string(std::uniform_int_distribution<int>(0, 99999)(rng));
    s.digit_last = !Chance(rng, 0.12);
    if (Chance(rng, 0.04))
        s.pad = 255;
    return s;
}

// Another spelling of the same stem, as a camera or a user on the other
// side might have produced it.
Stem Variant(Rng& rng, const Stem& s)
{
    Stem v = s;
    for (std::size_t k = 0; k < v.family.size(); ++k)
        if (Chance(rng, 0.3))
            v.member[k] = std::uniform_int_distribution<std::size_t>(0, kFamilies[v.family[k]].size() - 1)(rng);
    return v;
}

std::string Spell(const Stem& s, const std::string& ending)
{
    std::string text;
    for (std::size_t k = 0; k < s.family.size(); ++k)
        text += kFamilies[s.family[k]][s.member[k]];
    std::string tail = s.number + (s.digit_last ? "" : "a");
    if (s.pad > 0 && text.size() + tail.size() + ending.size() < s.pad)
        text.append(s.pad - text.size() - tail.size() - ending.size(), 'x');
    return text + tail + ending;
}

class Builder {
public:
    Builder(Rng& rng, HostileTree& tree) : rng_(rng), tree_(tree) {}

    void File(const std::string& dir, const std::string& name)
    {
        if (!Fits(name))
            return;
        const std::string path = dir + "/" + name;
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        const std::string content = "picture " + std::to_string(tree_.names_made) + "\n";
        if (write(fd, content.data(), content.size()) < 0)
            std::perror("write");
        close(fd);
        ++tree_.names_made;
    }

    void Directory(const std::string& dir, const std::string& name)
    {
        if (Fits(name) && mkdir((dir + "/" + name).c_str(), 0755) == 0) {
            ++tree_.names_made;
            File(dir + "/" + name, "inside.CR3");
            File(dir + "/" + name, "inside1.jpg");
        }
    }

    void Link(const std::string& dir, const std::string& name, const std::string& target, bool counts_as_target)
    {
        if (Fits(name) && symlink(target.c_str(), (dir + "/" + name).c_str()) == 0) {
            ++tree_.names_made;
            if (counts_as_target)
                tree_.link_targets.push_back(target.front() == '/' ? target : dir + "/" + target);
        }
    }

    void Fifo(const std::string& dir, const std::string& name)
    {
        if (Fits(name) && mkfifo((dir + "/" + name).c_str(), 0644) == 0)
            ++tree_.names_made;
    }

    std::string OutsideFile()
    {
        const std::string name = "target " + std::to_string(outside_++) + ".bin";
        File(tree_.outside_dir, name);
        return tree_.outside_dir + "/" + name;
    }

    std::string OutsideDirectory()
    {
        const std::string name = "album " + std::to_string(outside_++) + ".CR3";
        Directory(tree_.outside_dir, name);
        return tree_.outside_dir + "/" + name;
    }

private:
    static bool Fits(const std::string& name) { return !name.empty() && name.size() <= 255; }

    Rng& rng_;
    HostileTree& tree_;
    int outside_ = 0;
};

} // namespace

HostileTree MakeHostileTree(const std::string& root, std::uint64_t seed, double orphan_share)
{
    Rng rng(seed);
    HostileTree tree;
    tree.jpg_dir = root + "/" + Pick(rng, kJpgDirNames);
    tree.raw_dir = root + "/" + Pick(rng, kRawDirNames);
    tree.outside_dir = root + "/outside";
    tree.raw_mode = Chance(rng, 0.6);
    tree.digit_filter = Chance(rng, 0.8);
    for (const std::string& dir : {tree.jpg_dir, tree.raw_dir, tree.outside_dir})
        if (mkdir(dir.c_str(), 0755) != 0)
            throw std::runtime_error("cannot make " + dir);

    Builder make(rng, tree);
    make.File(tree.outside_dir, "untouchable1.CR3");
    make.File(tree.outside_dir, "untouchable1.jpg");

    const int pictures = std::uniform_int_distribution<int>(1, 24)(rng);
    const double one_sided = orphan_share / 2;
    // Cameras that write two raw files per picture, or a JPG and a HIF: in
    // some trees most pictures, so the guard's boundary is met with them.
    const double second_file = Chance(rng, 0.3) ? 0.6 : 0.15;
    for (int p = 0; p < pictures; ++p) {
        const Stem stem = RandomStem(rng);
        const double kind = std::uniform_real_distribution<double>(0, 1)(rng);
        const bool has_jpg = kind >= one_sided;
        const bool has_raw = kind < one_sided || kind >= orphan_share;
        if (has_raw) {
            const Stem raw = Variant(rng, stem);
            make.File(tree.raw_dir, Spell(raw, Pick(rng, kRawEndings)));
            if (Chance(rng, second_file))  // a second raw file of one picture
                make.File(tree.raw_dir, Spell(raw, Pick(rng, kRawEndings)));
            if (Chance(rng, 0.08))  // the same picture in another letter case
                make.File(tree.raw_dir, Spell(Variant(rng, raw), Pick(rng, kRawEndings)));
            if (Chance(rng, 0.05))
                make.Link(tree.raw_dir, Spell(Variant(rng, raw), ".DNG"), make.OutsideFile(), true);
        }
        if (has_jpg) {
            const Stem jpg = Variant(rng, stem);
            make.File(tree.jpg_dir, Spell(jpg, Pick(rng, kJpgEndings)));
            if (Chance(rng, second_file))  // the same picture as HEIF
                make.File(tree.jpg_dir, Spell(jpg, Chance(rng, 0.5) ? ".HIF" : ".hif"));
            if (Chance(rng, 0.08))
                make.File(tree.jpg_dir, Spell(Variant(rng, jpg), Pick(rng, kJpgEndings)));
            if (Chance(rng, 0.05))
                make.Link(tree.jpg_dir, Spell(jpg, ".jpeg"), make.OutsideFile(), true);
        }
        if (Chance(rng, 0.1))
            make.File(Chance(rng, 0.5) ? tree.jpg_dir : tree.raw_dir, Spell(stem, Pick(rng, kNoiseEndings)));
    }

    // Entries that look like pictures but are no files of their own, or are
    // files only through a link.
    const std::string& some_dir = Chance(rng, 0.5) ? tree.raw_dir : tree.jpg_dir;
    if (Chance(rng, 0.3))
        make.Directory(tree.raw_dir, "IMG_" + std::to_string(rng() % 1000) + ".CR3");
    if (Chance(rng, 0.3))
        make.Directory(tree.jpg_dir, "IMG_" + std::to_string(rng() % 1000) + ".jpg");
    if (Chance(rng, 0.3))
        make.Link(some_dir, "IMG_" + std::to_string(rng() % 1000) + ".CR2", make.OutsideDirectory(), true);
    if (Chance(rng, 0.3))
        make.Link(some_dir, "IMG_" + std::to_string(rng() % 1000) + ".jpg", "../outside/nowhere.jpg", false);
    if (Chance(rng, 0.2))
        make.Link(some_dir, "loop1.CR3", "loop1.CR3", false);
    if (Chance(rng, 0.2))
        make.Link(tree.raw_dir, "IMG_" + std::to_string(rng() % 1000) + ".NEF", "../outside/untouchable1.CR3", true);
    if (Chance(rng, 0.2))
        make.Fifo(tree.raw_dir, "IMG_" + std::to_string(rng() % 1000) + ".ARW");
    if (Chance(rng, 0.2))
        make.Fifo(tree.jpg_dir, "IMG_" + std::to_string(rng() % 1000) + ".jpg");
    if (Chance(rng, 0.1)) {
        make.File(tree.raw_dir, ".IMG_1.CR3");
        make.File(tree.jpg_dir, ".jpg");
    }
    return tree;
}
