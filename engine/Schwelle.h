#pragma once

#include <cstdint>

// The share of a side, in percent, above which the plausibility guard
// refuses, unless the user starts the program with another.
inline constexpr std::int32_t Standardschwelle = 50;
