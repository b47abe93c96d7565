#pragma once

// The pieces of the engine that exist only for speed. Each can be left out
// of a build (cmake -DRJL_WITHOUT=piece,piece or -DRJL_WITHOUT=all) to
// measure what it is worth; every variant decides exactly as the full one.
// The engine target hands these definitions on to everything that links it,
// so no part of a program sees a different set.
#ifndef RJL_WITHOUT_MAPPED_BUFFERS
#error "Tuning.h needs the compile definitions of the engine target"
#endif

namespace tuning {

// Big buffers mapped on their own, grown by moving their pages: on the heap
// a million paths are copied on each growth, and the old and the new buffer
// are both resident while they are. Kept for the peak memory it saves (a
// third at 1,000,000 files per side under de_DE.UTF-8), not for speed.
inline constexpr bool kMappedBuffers = !RJL_WITHOUT_MAPPED_BUFFERS;
// Most names are ASCII; a table spares them a decoding call per character.
inline constexpr bool kAsciiUpperTable = !RJL_WITHOUT_ASCII_UPPER_TABLE;
// A file name with an ASCII extension is matched without decoding it.
inline constexpr bool kMaskAsciiTail = !RJL_WITHOUT_MASK_ASCII_TAIL;
// One flat table of slots: a lookup costs one or two memory accesses where
// a node-based map costs several.
inline constexpr bool kOpenAddressing = !RJL_WITHOUT_OPEN_ADDRESSING;
// Key order is nearly strcoll's, so an insertion sort settles it with about
// one strcoll per name where a full sort needs dozens.
inline constexpr bool kInsertionOrderCheck = !RJL_WITHOUT_INSERTION_ORDER_CHECK;
// Names of a pair are mostly the same bytes or the same upper case, which
// settles equality without making two keys.
inline constexpr bool kCheapEqualityFirst = !RJL_WITHOUT_CHEAP_EQUALITY_FIRST;
// Where the locale upper-cases as Unicode does, equal keys have paired every
// name that the Unicode rule would, so its table of names is not made.
inline constexpr bool kUnicodeUpperSkip = !RJL_WITHOUT_UNICODE_UPPER_SKIP;
// An ASCII name's caseless form is its lower case, which the other rules
// already pair: it is folded by hand, and only when some partner folds to
// ASCII.
inline constexpr bool kCaselessAsciiSkip = !RJL_WITHOUT_CASELESS_ASCII_SKIP;
// The work of a large side spread over the processors: the keys of its
// names (under a collating locale a key costs more than reading the name's
// directory entry), its lookups in the other side, the caseless forms, and
// the keys, the sort and the strcoll check of the names without a partner;
// and the check of a locale's upper case against Unicode's.
inline constexpr bool kThreads = !RJL_WITHOUT_THREADS;

// A long delete list's identities taken in pieces on the processors there
// are, so that they are complete about as soon as the evaluation without
// them.
inline constexpr bool kIdentityThreads = !RJL_WITHOUT_IDENTITY_THREADS;

} // namespace tuning
