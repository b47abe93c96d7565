#pragma once

#include "NameKey.h"
#include "StringList.h"

#include <cstdint>
#include <vector>

// Puts `entries`, positions in `names`, in the order of their names' keys,
// each key made once instead of at every comparison. The names must be
// unique by key.
void SortByKeys(const NameKeyMaker& maker, const StringList& names, std::vector<std::uint32_t>& entries);
