#pragma once

#include <string>
#include <vector>

// A deliberately plain second implementation of "which files would go":
// listing, masks, digit filter, base names, pairing, the plausibility guard
// and the order of the delete list, written from the rules with sets and
// loops and sharing no code with the engine. Slow on purpose: every
// comparison calls strcoll on freshly upper-cased texts.
namespace reference {

struct Setup {
    std::string jpg_dir;
    std::string raw_dir;
    bool raw_mode = true;
    bool digit_filter = true;
};

struct Outcome {
    std::vector<std::string> jpg_files;
    std::vector<std::string> raw_files;
    // A side without any file: the evaluation stops before pairing.
    bool side_empty = false;
    bool guard_tripped = false;
    // Whether counting names instead of files would have let it pass.
    bool only_files_trip = false;
    std::vector<std::string> candidates;
    std::vector<std::string> delete_list;
};

Outcome Evaluate(const Setup& setup);

// The pieces, for tests that want to look at one of them.
std::vector<std::string> ListSide(const std::string& dir, bool raw_side, bool digit_filter);
bool SameName(const std::string& a, const std::string& b);
// Partners: the same name, or the same upper case under Unicode's rules.
bool Partners(const std::string& a, const std::string& b);
bool NameBefore(const std::string& a, const std::string& b);

} // namespace reference
