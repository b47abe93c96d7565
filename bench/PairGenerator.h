#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Builds a JPG and a RAW directory the way a camera card dump or a
// photographer's archive looks: camera-style names of several makers, date
// prefixes once a counter wraps, lower-case partners, edited JPG copies
// without a digit before the period, two raw files for some pictures, raw
// formats no mask knows, sidecars, AppleDouble files, a few non-ASCII and
// non-UTF-8 names, sub-directories and symbolic links (to files, to a
// directory, dangling). The same seed gives the same names.
struct PairSpec {
    std::size_t files_per_side = 10'000;  // mask-matching files on each side
    double orphan_share = 0.30;           // raw files without a JPG partner
    std::uint64_t seed = 1;
    // Pictures behind symbolic links and the odd links besides. Without
    // them, a quiet directory's once-a-second check can take its last
    // listing, which a link forbids.
    bool links = true;
};

struct PairCounts {
    std::size_t raw_files = 0;    // entries the raw masks find
    std::size_t jpg_files = 0;    // entries the JPG masks find
    std::size_t other_entries = 0; // sidecars, unknown formats, dirs, links
};

// Creates `root`/JPG and `root`/RAW (which must not exist yet). Throws
// std::runtime_error when the file system refuses.
PairCounts GeneratePair(const std::string& root, const PairSpec& wanted);
