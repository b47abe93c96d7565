#pragma once

#include <optional>
#include <string>
#include <vector>

// Runs this program again with `args` (without the program name) and
// returns what it wrote to standard output, when it exited with 0. A
// measurement run this way has a process of its own.
std::optional<std::string> OutputOfThisProgram(const std::vector<std::string>& args);
