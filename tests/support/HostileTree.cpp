#include "HostileTree.h"

#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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
// Words a user names or renames pictures with, composed as keyboards type
// them; a partner may spell them decomposed, with SS or ẞ, or in capitals.
const std::vector<std::string> kWords = {
    "Caf\xc3\xa9", "Stra\xc3\x9f" "e", "Gr\xc3\xbc\xc3\x9f" "e", "\xc3\x84rger", "Fu\xc3\x9f" "ball",
    "\xc3\x89t\xc3\xa9", "M\xc3\xbcnchen", "\xc3\x96sterreich", "K\xc3\xb6ln", "Urlaub", "Hochzeit",
};

// Composed letters and their canonical decompositions.
const std::vector<std::pair<std::string, std::string>> kComposed = {
    {"\xc3\xa9", "e\xcc\x81"}, {"\xc3\x89", "E\xcc\x81"}, {"\xc3\xa4", "a\xcc\x88"},
    {"\xc3\x84", "A\xcc\x88"}, {"\xc3\xb6", "o\xcc\x88"}, {"\xc3\x96", "O\xcc\x88"},
    {"\xc3\xbc", "u\xcc\x88"}, {"\xc3\x9c", "U\xcc\x88"}, {"\xc4\xb0", "I\xcc\x87"},
};

// Names that no mask takes; they must never be touched.
const std::vector<std::string> kNoiseEndings = {".heic", ".CRW", ".jpg.bak", ".jpg ", ".xmp", ".png", "", ".JP G"};
// Pictures no mask lists that still keep their partner: another maker's raw
// file beside a JPG, a phone's HEIF beside a raw file; in either case.
const std::vector<std::string> kRawPartnerEndings = {".ORF", ".orf", ".RW2", ".rw2", ".NRW", ".SRW", ".X3F",
                                                     ".CRW", ".GPR", ".RWL", ".x.ORF", "..RW2"};
const std::vector<std::string> kJpgPartnerEndings = {".HEIC", ".heic", ".HEIF", ".heif", ".JPE", ".jfif",
                                                     ".TIF", ".tiff", ".avif", ".JXL", ".bearbeitet.heic"};
// What editors and cameras leave beside a picture: never a partner.
const std::vector<std::string> kSidecarEndings = {".xmp", ".XMP", ".CR3.xmp", ".jpg.xmp", ".pp3", ".dop", ".THM",
                                                  ".wav", ".ORF.xmp", ".heic.dop"};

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

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The same text to a reader, other bytes: accents composed where they were
// decomposed or the other way round, ß written as SS, ss or ẞ (and ẞ as ß),
// ASCII letters in the other case. Upper case together with decomposing is
// what no upper-casing rule pairs and only the caseless match does.
std::string ReaderSpelling(std::string text, Rng& rng)
{
    if (Chance(rng, 0.6)) {
        bool composed = false;
        for (const auto& [nfc, nfd] : kComposed)
            composed = composed || text.find(nfc) != std::string::npos;
        for (const auto& [nfc, nfd] : kComposed)
            text = composed ? ReplaceAll(text, nfc, nfd) : ReplaceAll(text, nfd, nfc);
    }
    if (Chance(rng, 0.6)) {
        const std::string sharp_s = "\xc3\x9f", capital_sharp_s = "\xe1\xba\x9e";
        if (text.find(sharp_s) != std::string::npos)
            text = ReplaceAll(text, sharp_s, Pick(rng, std::vector<std::string>{"SS", "ss", capital_sharp_s}));
        else
            text = ReplaceAll(text, capital_sharp_s, sharp_s);
    }
    if (Chance(rng, 0.4)) {
        bool lower = false;
        for (const char c : text)
            lower = lower || (c >= 'a' && c <= 'z');
        for (char& c : text)
            if (lower && c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            else if (!lower && c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

struct Stem {
    std::vector<std::size_t> family;
    std::vector<std::size_t> member;
    std::string word;
    // Empty for a picture renamed to words alone.
    std::string number;
    bool digit_last = true;
    std::size_t pad = 0;
    // Spelled by ReaderSpelling, always the same way for one stem.
    bool reader = false;
    std::uint64_t reader_seed = 0;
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
    if (Chance(rng, 0.25))
        s.word = Pick(rng, kWords);
    if (Chance(rng, 0.08)) {  // Urlaub.jpg with Urlaub.CR2
        s.word = Pick(rng, kWords);
        s.number.clear();
        s.digit_last = true;
    }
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
    text += s.word;
    if (!s.word.empty() && !s.number.empty())
        text += '_';
    if (s.reader) {
        Rng same(s.reader_seed);
        text = ReaderSpelling(text, same);
    }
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

    // A picture and, with the chance given, the "._" twin a Mac writes
    // beside it (its base name is empty).
    void Picture(const std::string& dir, const std::string& name, double twin)
    {
        File(dir, name);
        if (Chance(rng_, twin))
            File(dir, "._" + name);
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
    // Cards a Mac has seen: twins on one side only (the other copied off
    // elsewhere), on both, or on a few pictures of a side.
    double twin_raw = 0, twin_jpg = 0;
    const double twins = std::uniform_real_distribution<double>(0, 1)(rng);
    if (twins < 0.15)
        twin_raw = 0.9;
    else if (twins < 0.3)
        twin_jpg = 0.9;
    else if (twins < 0.55) {
        twin_raw = Chance(rng, 0.7) ? 0.9 : 0.2;
        twin_jpg = Chance(rng, 0.7) ? 0.9 : 0.2;
    }
    // In some trees many partners are spelled the reader's way.
    const double reader_pairs = Chance(rng, 0.4) ? 0.5 : 0.05;
    // Cards shared by two camera bodies, or with a phone's pictures: in some
    // trees most one-sided pictures have their partner only in a format no
    // mask lists, so the guard's boundary is met with them; now and then on
    // the wrong side, where it keeps nothing. Sidecars come and go anywhere.
    const double format_partner = Chance(rng, 0.3) ? 0.7 : 0.1;
    const double sidecar = Chance(rng, 0.3) ? 0.4 : 0.05;
    for (int p = 0; p < pictures; ++p) {
        const Stem stem = RandomStem(rng);
        const double kind = std::uniform_real_distribution<double>(0, 1)(rng);
        const bool has_jpg = kind >= one_sided;
        const bool has_raw = kind < one_sided || kind >= orphan_share;
        Stem raw = Variant(rng, stem);
        Stem jpg = Variant(rng, stem);
        if (Chance(rng, reader_pairs)) {
            Stem& respelled = Chance(rng, 0.5) ? raw : jpg;
            respelled.reader = true;
            respelled.reader_seed = rng();
        }
        if (has_raw) {
            make.Picture(tree.raw_dir, Spell(raw, Pick(rng, kRawEndings)), twin_raw);
            if (Chance(rng, second_file))  // a second raw file of one picture
                make.Picture(tree.raw_dir, Spell(raw, Pick(rng, kRawEndings)), twin_raw);
            if (Chance(rng, 0.08))  // the same picture in another letter case
                make.Picture(tree.raw_dir, Spell(Variant(rng, raw), Pick(rng, kRawEndings)), twin_raw);
            if (Chance(rng, 0.05))
                make.Link(tree.raw_dir, Spell(Variant(rng, raw), ".DNG"), make.OutsideFile(), true);
        }
        if (has_jpg) {
            make.Picture(tree.jpg_dir, Spell(jpg, Pick(rng, kJpgEndings)), twin_jpg);
            if (Chance(rng, second_file))  // the same picture as HEIF
                make.Picture(tree.jpg_dir, Spell(jpg, Chance(rng, 0.5) ? ".HIF" : ".hif"), twin_jpg);
            if (Chance(rng, 0.08))
                make.Picture(tree.jpg_dir, Spell(Variant(rng, jpg), Pick(rng, kJpgEndings)), twin_jpg);
            if (Chance(rng, 0.05))
                make.Link(tree.jpg_dir, Spell(jpg, ".jpeg"), make.OutsideFile(), true);
        }
        if (Chance(rng, 0.1))
            make.File(Chance(rng, 0.5) ? tree.jpg_dir : tree.raw_dir, Spell(stem, Pick(rng, kNoiseEndings)));
        if (has_raw != has_jpg && Chance(rng, format_partner)) {
            const bool wrong_side = Chance(rng, 0.1);
            const bool into_raw_dir = has_jpg != wrong_side;
            const Stem& spelled = has_jpg ? raw : jpg;
            make.Picture(into_raw_dir ? tree.raw_dir : tree.jpg_dir,
                         Spell(spelled, Pick(rng, has_jpg ? kRawPartnerEndings : kJpgPartnerEndings)), twin_raw);
        }
        if (Chance(rng, sidecar))
            make.File(Chance(rng, 0.5) ? tree.jpg_dir : tree.raw_dir, Spell(stem, Pick(rng, kSidecarEndings)));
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

std::string BringBackPartner(const HostileTree& tree, const std::string& path, std::mt19937_64& rng)
{
    const std::string file = path.substr(path.rfind('/') + 1);
    std::string base = file.substr(0, file.find('.'));
    if (Chance(rng, 0.7))
        base = ReaderSpelling(base, rng);
    const std::string name =
        base + (tree.raw_mode ? Pick(rng, std::vector<std::string>{".jpg", ".JPG", ".jpeg", ".hif", ".HEIC"})
                              : Pick(rng, std::vector<std::string>{".CR3", ".dng", ".NEF", ".ORF"}));
    const std::string made = (tree.raw_mode ? tree.jpg_dir : tree.raw_dir) + "/" + name;
    if (name.size() > 255)
        return {};
    const int fd = open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return {};
    close(fd);
    return made;
}
