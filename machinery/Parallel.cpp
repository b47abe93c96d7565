/*
 * Cuts a range of items into contiguous pieces and runs them side by side, the calling thread
 * taking part. ParallelPieces settles the count, from which ParallelFor derives each piece's
 * bounds. Exceptions are parked per piece and surface only after all threads are joined. The two
 * atomics override the processor count and smallest piece for the whole process.
 */
#include "Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <locale.h>
#include <thread>
#include <vector>

namespace {

// Beyond this many the pieces get too small to pay for their threads, and
// the machine is shared with whatever else the user runs.
constexpr std::size_t kMostPieces = 8;

std::atomic<std::size_t> processors_for_tests{0};
std::atomic<std::size_t> smallest_for_tests{0};

std::size_t Processors()
{
    if (const std::size_t set = processors_for_tests.load(); set != 0)
        return set;
    static const std::size_t found = std::max(1u, std::thread::hardware_concurrency());
    return found;
}

} // namespace

void ParallelForTesting(std::size_t processors, std::size_t smallest_piece)
{
    processors_for_tests = processors;
    smallest_for_tests = smallest_piece;
}

std::size_t ParallelPieces(bool spread, std::size_t n, std::size_t min_piece)
{
    if (!spread)
        return 1;
    if (const std::size_t smallest = smallest_for_tests.load(); smallest != 0)
        min_piece = std::min(min_piece, smallest);
    // Rounds down, so no piece falls below min_piece: 150000 items at 65536 give 2 pieces of
    // 75000.
    const std::size_t by_size = n / std::max<std::size_t>(min_piece, 1);
    return std::max<std::size_t>(1, std::min({by_size, Processors(), kMostPieces}));
}

void ParallelFor(bool spread, std::size_t n, std::size_t min_piece,
                 const std::function<void(std::size_t piece, std::size_t begin, std::size_t end)>& body)
{
    const std::size_t pieces = ParallelPieces(spread, n, min_piece);
    // The first n % pieces pieces take one extra item: 10 items in 4 pieces begin at 0, 3, 6 and
    // 8.
    const auto begin = [&](std::size_t k) { return n / pieces * k + std::min(k, n % pieces); };
    if (pieces == 1) {
        body(0, 0, n);
        return;
    }
    // A null argument only queries; a new thread would otherwise start with the global locale.
    const locale_t locale = uselocale(static_cast<locale_t>(nullptr));
    std::vector<std::exception_ptr> errors(pieces);
    const auto run = [&](std::size_t k) {
        try {
            body(k, begin(k), begin(k + 1));
        } catch (...) {
            // Each piece writes only its own slot, so no lock is needed.
            errors[k] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(pieces - 1);
    std::size_t started = 1;
    for (; started < pieces; ++started) {
        try {
            threads.emplace_back([&, k = started] {
                uselocale(locale);
                run(k);
            });
        } catch (...) {
            // No thread (a process limit, no memory for its stack): the
            // pieces left run here.
            break;
        }
    }
    run(0);
    for (std::size_t k = started; k < pieces; ++k)
        run(k);
    // Threads use this frame's locals by reference, so they must end before anything is rethrown.
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
}
