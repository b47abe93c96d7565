#pragma once

#include <cstddef>
#include <string>

// Everything the engine decides for one directory pair, as text: both base
// name lists, candidates and delete lists in RAW mode, JPG mode and with the
// digit filter off, a poll, the paths a deletion pass would remove, and every
// caption, state and message box on the way. Two engines that agree on this
// text list and delete the same files in the same order.
//
// The deletion pass is run with a remover that removes nothing. The two
// directories appear as $JPG and $RAW.
std::string DumpResults(const std::string& jpg_dir, const std::string& raw_dir);

// The first line (from 1) where two texts differ, or 0 when they are the
// same byte for byte.
std::size_t DifferingLine(const std::string& a, const std::string& b);
