#pragma once

#include <string>
#include <vector>

// A deliberately plain second implementation of "which files would go":
// listing, masks, digit filter, base names, pairing, the plausibility guard
// and the order of the delete list, written from the rules with sets and
// loops on top of the name rules in Reference.h. Slow on purpose.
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

// The files of one side in directory order, as a search finds them.
std::vector<std::string> ListSide(const std::string& dir, bool raw_side, bool digit_filter);

} // namespace reference
