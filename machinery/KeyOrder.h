#pragma once

#include "NameKey.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// The name of an entry, where it lies.
using NameOfEntry = std::function<std::string_view(std::uint32_t)>;

// Puts `entries` in the order of their names' keys, each key made once
// instead of at every comparison. The names must be unique by key.
void SortByKeys(const NameKeyMaker& maker, const NameOfEntry& name, std::vector<std::uint32_t>& entries);
