#pragma once

#include <string>
#include <vector>

// A deliberately plain second implementation of "which files would go":
// listing, masks, digit filter, base names, pairing, the plausibility guard,
// the order of the delete list and the partner check right before deleting,
// written from the rules with sets and loops on top of the name rules in
// Reference.h. Slow on purpose.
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

    // How often the rules that are easy to get wrong decided something, so a
    // run can tell whether its trees reach them at all.
    // Files of the cleaned side with an empty base name (a Mac's "._" twins),
    // which the guard leaves out of both of its counts.
    std::size_t unnamed_files = 0;
    // Whether counting those files as well would have turned the verdict.
    bool unnamed_turned_guard = false;
    // Names of the cleaned side whose only partners are caseless matches.
    std::size_t caseless_only = 0;
    // Raw names whose only partners are JPGs the digit filter hides.
    std::size_t hidden_jpg_only = 0;
    // Names whose only partners are in formats no mask lists.
    std::size_t format_only = 0;
    // Whether leaving those partners out would have turned the guard.
    bool formats_turned_guard = false;
};

Outcome Evaluate(const Setup& setup);

// What a deletion pass started now would remove of `listed`: the partner
// side is read again, and a file whose base name has a partner there stays,
// as does every file when the partner side holds no file.
std::vector<std::string> StillOrphaned(const Setup& setup, const std::vector<std::string>& listed);

// The files of one side in directory order, as a search finds them.
std::vector<std::string> ListSide(const std::string& dir, bool raw_side, bool digit_filter);

// The paths of the entries of `dir` that are no directory (links followed)
// and whose names match `masks`, in directory order; nothing when the
// directory cannot be read to its end.
std::vector<std::string> ListEntries(const std::string& dir, const char* masks);

} // namespace reference
