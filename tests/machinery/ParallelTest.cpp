#include "Parallel.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <locale.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class Verteilt : public ::testing::Test {
protected:
    ~Verteilt() override { ParallelForTesting(0, 0); }
};

struct Stueck {
    std::size_t teil, anfang, ende;
};

std::vector<Stueck> Stuecke(bool verteilen, std::size_t n, std::size_t mindestens)
{
    std::mutex m;
    std::vector<Stueck> stuecke;
    ParallelFor(verteilen, n, mindestens, [&](std::size_t teil, std::size_t anfang, std::size_t ende) {
        const std::lock_guard<std::mutex> lock(m);
        stuecke.push_back({teil, anfang, ende});
    });
    std::sort(stuecke.begin(), stuecke.end(), [](const Stueck& a, const Stueck& b) { return a.teil < b.teil; });
    return stuecke;
}

// Every item is handled once, by the piece its number says, pieces in the
// order of their items; as many pieces as the machine and the sizes allow.
TEST_F(Verteilt, EveryItemOnceInNumberedPieces)
{
    ParallelForTesting(4, 0);
    struct Fall {
        std::size_t n, mindestens;
        bool verteilen;
        std::size_t stuecke;
    };
    const Fall faelle[] = {
        {10, 1, true, 4}, {3, 1, true, 3}, {100, 30, true, 3}, {100, 200, true, 1},
        {0, 1, true, 1},  {10, 1, false, 1}, {1'000'003, 1, true, 4},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE("n " + std::to_string(f.n) + ", at least " + std::to_string(f.mindestens));
        EXPECT_EQ(ParallelPieces(f.verteilen, f.n, f.mindestens), f.stuecke);
        const std::vector<Stueck> stuecke = Stuecke(f.verteilen, f.n, f.mindestens);
        ASSERT_EQ(stuecke.size(), f.stuecke);
        std::size_t weiter = 0;
        for (std::size_t k = 0; k < stuecke.size(); ++k) {
            EXPECT_EQ(stuecke[k].teil, k);
            EXPECT_EQ(stuecke[k].anfang, weiter);
            EXPECT_GE(stuecke[k].ende, stuecke[k].anfang);
            weiter = stuecke[k].ende;
        }
        EXPECT_EQ(weiter, f.n);
    }
    ParallelForTesting(4, 2);
    EXPECT_EQ(ParallelPieces(true, 10, 1000), 4u) << "small inputs cut small, for tests";
    EXPECT_EQ(ParallelPieces(true, 3, 1000), 1u);
}

// A piece that fails does not take the others down with it unnoticed: the
// caller gets its exception once all pieces are done.
TEST_F(Verteilt, AFailingPieceReachesTheCaller)
{
    ParallelForTesting(4, 0);
    std::atomic<int> fertig{0};
    EXPECT_THROW(ParallelFor(true, 4, 1,
                             [&](std::size_t teil, std::size_t, std::size_t) {
                                 if (teil == 2)
                                     throw std::runtime_error("piece 2");
                                 ++fertig;
                             }),
                 std::runtime_error);
    EXPECT_EQ(fertig.load(), 3);
}

// Names are compared under the locale of whoever asks: each thread of a
// piece uses the calling thread's, even one it set for itself alone.
TEST_F(Verteilt, EachPieceUsesTheCallersLocale)
{
    ParallelForTesting(4, 0);
    const locale_t deutsch = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    ASSERT_NE(deutsch, static_cast<locale_t>(nullptr)) << "scripts/install-deps.sh generates de_DE.UTF-8";
    const locale_t vorher = uselocale(deutsch);
    std::vector<locale_t> gesehen(4);
    ParallelFor(true, 4, 1, [&](std::size_t teil, std::size_t, std::size_t) {
        gesehen[teil] = uselocale(static_cast<locale_t>(nullptr));
    });
    uselocale(vorher);
    freelocale(deutsch);
    for (const locale_t l : gesehen)
        EXPECT_EQ(l, deutsch);
}

} // namespace
