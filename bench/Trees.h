#pragma once

// The directory pairs the measurements run on, and the arguments that name
// them.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// ROOT/N: a pair made by `rjl_bench generate ROOT/N N`, N files per side.
struct Tree {
    std::string root;
    std::size_t n = 0;
    std::string Jpg() const { return root + "/JPG"; }
    std::string Raw() const { return root + "/RAW"; }
};

// What the measurements over trees take, in any order: --locales L1,L2,
// --runs K and the trees. `other` is asked first about every other
// argument beginning with "--"; it may take the next one through `next`
// and returns false for an option it does not know. The trees come sorted
// by size; nothing when locales or trees are missing or an option is
// unknown.
struct TreeArgs {
    std::vector<std::string> locales;
    std::vector<Tree> trees;
    int runs = 0;
};
using OtherOption = std::function<bool(const std::string& option, const std::function<std::string()>& next)>;
std::optional<TreeArgs> ParseTreeArgs(int argc, char** argv, int default_runs, const OtherOption& other = {});

// Sets the whole locale, as the program does, with '.' as the decimal point
// for the figures printed; false when it is not available.
bool UseLocale(const std::string& locale);
