#pragma once

#include <cstddef>
#include <functional>

// Work on the items [0, n) spread over the processors (unless `spread` is
// false, for a build that leaves that out: then all of it runs on the
// calling thread): cut into pieces of at
// least `min_piece` items, at most one piece per processor (and no more
// than a handful), each piece run on a thread of its own, the first on the
// calling thread. Returns once every piece is done; an exception thrown by
// a piece is thrown here. Where no thread can be started, the pieces left
// run on the calling thread, one after the other. Each thread uses the
// calling thread's locale.
//
// body(piece, begin, end) handles the items [begin, end); pieces are
// numbered from 0 in the order of their items.
void ParallelFor(bool spread, std::size_t n, std::size_t min_piece,
                 const std::function<void(std::size_t piece, std::size_t begin, std::size_t end)>& body);

// How many pieces ParallelFor cuts n items into.
std::size_t ParallelPieces(bool spread, std::size_t n, std::size_t min_piece);

// For tests: behave as a machine with `processors` processors (0: as it
// is), and cut pieces as small as `smallest_piece` items whatever a caller
// asks (0: as asked), so that small inputs are spread as large ones are.
void ParallelForTesting(std::size_t processors, std::size_t smallest_piece);
