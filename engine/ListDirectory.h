#pragma once

#include "MaskList.h"
#include "StringList.h"

#include <string_view>

// Appends "<directory>/<name>" to `out` for every entry of `directory`
// whose name matches `masks` and that is not a directory when examined
// through symbolic links, in the order the system returns the entries.
// Entries that cannot be examined (dangling links) are left out. A directory
// that cannot be opened, read to the end or searched gives no entry at all.
// Names are reported with their exact bytes.
void ListDirectory(std::string_view directory, const MaskList& masks, StringList& out);
