#include "BigArray.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

// A buffer of a few megabytes is a mapping of its own, fresh from the
// kernel and not written when it is to hold zeros. Zeros asked of a buffer
// that held other values, or of one grown beyond what it held, must be
// written all the same.
TEST(BigArray, ZerosAreZerosInFreshAndInUsedMemory)
{
    constexpr std::size_t n = std::size_t{3} << 20;   // 24 MiB of values
    BigArray<std::uint64_t> werte;
    werte.assign(n, 0);
    ASSERT_EQ(werte.size(), n);
    for (std::size_t i = 0; i < n; i += 4099)
        ASSERT_EQ(werte[i], 0u) << i;
    for (std::size_t i = 0; i < n; ++i)
        werte[i] = i + 1;

    werte.assign(n / 2, 0);
    for (std::size_t i = 0; i < n / 2; ++i)
        ASSERT_EQ(werte[i], 0u) << "reused memory at " << i;

    for (std::size_t i = 0; i < n / 2; ++i)
        werte[i] = 7;
    werte.assign(2 * n, 0);
    for (std::size_t i = 0; i < 2 * n; i += 1021)
        ASSERT_EQ(werte[i], 0u) << "grown memory at " << i;

    BigArray<std::uint64_t> sieben;
    sieben.assign(n, 7);
    EXPECT_EQ(sieben[0], 7u);
    EXPECT_EQ(sieben[n - 1], 7u);
}

// Growing moves a mapped buffer instead of copying it; what it held must
// come through, also across the step from the heap to a mapping.
TEST(BigArray, GrowingKeepsEveryValue)
{
    BigArray<std::uint32_t> werte;
    for (std::uint32_t i = 0; i < 3'000'000; ++i)
        werte.push_back(i * 3);
    ASSERT_EQ(werte.size(), 3'000'000u);
    for (std::uint32_t i = 0; i < 3'000'000; ++i)
        ASSERT_EQ(werte[i], i * 3) << i;
    BigArray<std::uint32_t> kopie(werte);
    kopie.append(werte.data(), werte.size());
    ASSERT_EQ(kopie.size(), 6'000'000u);
    EXPECT_EQ(kopie[5'999'999], 2'999'999u * 3);
}

} // namespace
