#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Builds a random JPG/RAW directory pair below a root from a seed, with the
// names that break naive code: case and Unicode variants across the sides,
// composed and decomposed letters, letters whose upper case has another
// length, blanks, quotes, newlines, shell syntax, leading and repeated dots,
// bytes that are not UTF-8, 255-byte names, links to files and directories,
// dangling and looping links, FIFOs and sub-directories named like pictures.
// Besides, what cards and users really do: the hidden "._" twin a Mac writes
// for every picture (on one side or both), a partner spelled another way by
// a reader's standards (composed against decomposed accents, ß against SS or
// ẞ, another letter case), and pictures renamed to words without a number
// before the period, which the digit filter hides on the JPG side.
struct HostileTree {
    std::string jpg_dir;
    std::string raw_dir;
    std::string outside_dir;
    bool raw_mode = true;
    bool digit_filter = true;
    // Every directory entry made, of any kind, for the report.
    std::size_t names_made = 0;
    // Targets of the links made; they must outlive any deletion.
    std::vector<std::string> link_targets;
};

// `orphan_share` is the chance that a picture has no partner; below about a
// third the plausibility guard rarely trips.
HostileTree MakeHostileTree(const std::string& root, std::uint64_t seed, double orphan_share);

// Puts a partner of the picture `path` (of the side being cleaned) on the
// other side, as a user copying it back while the list is shown would: the
// same base name or one spelled another way by a reader's standards. Returns
// the new file's path, or an empty string when no new file could be made.
std::string BringBackPartner(const HostileTree& tree, const std::string& path, std::mt19937_64& rng);
