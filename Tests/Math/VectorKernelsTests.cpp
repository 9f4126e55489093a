/*
 * Checks the array kernels that multiply, accumulate and add spectra stored as separate real and
 * imaginary arrays, and the aligned buffer type. Random inputs come from generators with fixed
 * seeds; a plain scalar loop computes the expected values, and the results are compared bit by
 * bit. The expected arrays have to be copied before the kernel runs, because it overwrites its
 * result. Further tests cover operands of unequal length, empty input, unaligned starts and
 * working in place, and some also require that a kernel call allocates nothing.
 */
#include "Math/VectorKernels.h"

#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using Corvel::Math::AddArrays;
using Corvel::Math::MultiplyAccumulateSpectra;
using Corvel::Math::SplitSpectrum;
using Corvel::Math::SumSpectraProducts;

// Mixed magnitudes and signs, with some subnormals, so that any change of operation
// order or any fused multiply-add shows up in the low bits.
float NextValue(std::mt19937& random)
{
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-20, 20);
    // About one value in sixteen takes the subnormal branch: its size is at most 1e-39, below the
    // smallest normal float of about 1.18e-38. The others lie between -2^20 and 2^20.
    const int pick = static_cast<int>(random() % 16);
    if (pick == 0)
        return mantissa(random) * 1e-39f;
    // The two draws may be evaluated in either order, so the values can differ between compilers.
    // The expected results are computed from the same data and do not depend on it.
    return std::ldexp(mantissa(random), exponent(random));
}

void Fill(SplitSpectrum& spectrum, std::uint64_t count, std::mt19937& random)
{
    // A failed assertion leaves only this helper, which must return void for ASSERT_TRUE to
    // compile.
    ASSERT_TRUE(spectrum.Resize(count));
    for (std::uint64_t k = 0; k < count; ++k)
    {
        spectrum.real.GetData()[k] = NextValue(random);
        spectrum.imaginary.GetData()[k] = NextValue(random);
    }
}

bool SameBits(const float* x, const float* y, std::uint64_t count)
{
    // Comparing bytes tells -0.0 from 0.0, which == would not. An empty spectrum may have null
    // arrays, which must not reach memcmp, so a count of zero is answered first.
    return count == 0 || std::memcmp(x, y, count * sizeof(float)) == 0;
}

TEST(VectorKernelsTests, MultiplyAccumulateMatchesScalarFormulaBitForBit)
{
    // The counts lie below, at and above a group of four, and 1023 = 255 * 4 + 3 combines many
    // full groups with a remainder.
    for (const std::uint64_t n : {0ull, 1ull, 3ull, 4ull, 5ull, 1023ull})
    {
        std::mt19937 random(static_cast<std::uint32_t>(n + 7));
        SplitSpectrum acc, a, b;
        Fill(acc, n, random);
        Fill(a, n, random);
        Fill(b, n, random);
        std::vector<float> expectedRe(acc.real.GetData(), acc.real.GetData() + n);
        std::vector<float> expectedIm(acc.imaginary.GetData(), acc.imaginary.GetData() + n);
        for (std::uint64_t k = 0; k < n; ++k)
        {
            const float ar = a.real.GetData()[k], ai = a.imaginary.GetData()[k];
            const float br = b.real.GetData()[k], bi = b.imaginary.GetData()[k];
            // The old value is added between the two products. Forming ar * br - ai * bi first
            // would round differently, so this order must stay equal to that of the kernel.
            const float re = ((ar * br) + expectedRe[k]) - (ai * bi);
            const float im = ((ai * br) + (ar * bi)) + expectedIm[k];
            expectedRe[k] = re;
            expectedIm[k] = im;
        }

        {
            // The block limits the counter to the kernel call, since vectors and failure messages
            // allocate as well.
            Corvel::Test::CAllocationCounter counter;
            MultiplyAccumulateSpectra(acc, a, b);
            EXPECT_EQ(counter.GetCount(), 0u);
        }
        EXPECT_TRUE(SameBits(acc.real.GetData(), expectedRe.data(), n)) << "n = " << n;
        EXPECT_TRUE(SameBits(acc.imaginary.GetData(), expectedIm.data(), n)) << "n = " << n;
    }
}

// Where the running sum starts: zeros, another spectrum, or the result's own values.
enum class SumStart
{
    // Passed to the kernel as a null start.
    Zero,
    Other,
    // The start and the result are then the same object, so the kernel must read each element
    // before it overwrites it.
    Result
};

// The sum of products keeps its running sums in registers; every bit must still equal
// setting the result to the start and accumulating one term after the other with the
// scalar formula. The counts cover the groups of sixteen and four and the single elements.
TEST(VectorKernelsTests, SumOfProductsMatchesTermByTermAccumulationBitForBit)
{
    struct Case
    {
        std::uint64_t n;
        std::size_t terms;
        SumStart start;
    };
    // With no terms the result must become the start itself: zeros or a copy of the other
    // spectrum. The count 1023 = 63 * 16 + 3 * 4 + 3 passes through all group sizes, while 65 and
    // 257 leave one single element after the groups of sixteen.
    const Case cases[] = {{0, 3, SumStart::Zero},    {1, 1, SumStart::Other},   {5, 0, SumStart::Zero},
                          {5, 0, SumStart::Other},   {7, 2, SumStart::Result},  {16, 5, SumStart::Zero},
                          {65, 63, SumStart::Zero},  {65, 1, SumStart::Other},  {257, 31, SumStart::Result},
                          {1023, 4, SumStart::Other}};
    for (const Case& c : cases)
    {
        std::mt19937 random(static_cast<std::uint32_t>(c.n * 31 + c.terms));
        // Both vectors get their final size here. Growing them later would invalidate the
        // addresses collected in termsA and termsB.
        std::vector<SplitSpectrum> a(c.terms), b(c.terms);
        std::vector<const SplitSpectrum*> termsA, termsB;
        for (std::size_t t = 0; t < c.terms; ++t)
        {
            Fill(a[t], c.n, random);
            Fill(b[t], c.n, random);
            termsA.push_back(&a[t]);
            termsB.push_back(&b[t]);
        }
        SplitSpectrum result, other;
        // The result is filled with random values even when it is not the start, so old content
        // leaking into the sum would show.
        Fill(result, c.n, random);
        Fill(other, c.n, random);
        const SplitSpectrum* start = c.start == SumStart::Zero ? nullptr : (c.start == SumStart::Other ? &other : &result);
        std::vector<float> expectedRe(c.n, 0.0f), expectedIm(c.n, 0.0f);
        if (start != nullptr)
        {
            // When the start is the result itself, this copy keeps the values that the kernel is
            // about to overwrite.
            expectedRe.assign(start->real.GetData(), start->real.GetData() + c.n);
            expectedIm.assign(start->imaginary.GetData(), start->imaginary.GetData() + c.n);
        }
        // For each element the terms are added in the order of the arrays. Float addition is not
        // associative, so another order could change the low bits.
        for (std::size_t t = 0; t < c.terms; ++t)
            for (std::uint64_t k = 0; k < c.n; ++k)
            {
                const float ar = a[t].real.GetData()[k], ai = a[t].imaginary.GetData()[k];
                const float br = b[t].real.GetData()[k], bi = b[t].imaginary.GetData()[k];
                const float re = ((ar * br) + expectedRe[k]) - (ai * bi);
                const float im = ((ai * br) + (ar * bi)) + expectedIm[k];
                expectedRe[k] = re;
                expectedIm[k] = im;
            }

        {
            Corvel::Test::CAllocationCounter counter;
            SumSpectraProducts(result, start, termsA.data(), termsB.data(), c.terms);
            EXPECT_EQ(counter.GetCount(), 0u);
        }
        EXPECT_TRUE(SameBits(result.real.GetData(), expectedRe.data(), c.n)) << "n = " << c.n << ", terms = " << c.terms;
        EXPECT_TRUE(SameBits(result.imaginary.GetData(), expectedIm.data(), c.n))
            << "n = " << c.n << ", terms = " << c.terms;
    }
}

// A term or start shorter than the result cuts the count: nothing is read past its end
// (ASan would report it), and the result's elements beyond it stay as they were.
TEST(VectorKernelsTests, SumOfProductsStopsAtShortestSpectrum)
{
    std::mt19937 random(5);
    SplitSpectrum result, a0, b0, a1, b1;
    Fill(result, 40, random);
    Fill(a0, 40, random);
    Fill(b0, 40, random);
    Fill(a1, 40, random);
    // One short operand in the second term limits the whole sum, even though the first term has
    // all 40 elements. The length 21 = 16 + 4 + 1 ends in a single element.
    Fill(b1, 21, random);
    const SplitSpectrum* termsA[] = {&a0, &a1};
    const SplitSpectrum* termsB[] = {&b0, &b1};
    const std::vector<float> before(result.real.GetData(), result.real.GetData() + 40);
    SumSpectraProducts(result, nullptr, termsA, termsB, 2);
    // Element 0 lies inside the shortened count, so a kernel that did nothing would fail here.
    EXPECT_NE(result.real.GetData()[0], before[0]);
    for (int k = 21; k < 40; ++k)
        EXPECT_EQ(result.real.GetData()[k], before[k]) << k;
}

TEST(VectorKernelsTests, AccumulatingOneTimesIAddsIEachTime)
{
    SplitSpectrum acc, a, b;
    // The test relies on Resize filling with zeros: only the two parts set below differ from 0,
    // which makes a = 1 and b = i.
    ASSERT_TRUE(acc.Resize(1));
    ASSERT_TRUE(a.Resize(1));
    ASSERT_TRUE(b.Resize(1));
    a.real.GetData()[0] = 1.0f;
    b.imaginary.GetData()[0] = 1.0f;

    MultiplyAccumulateSpectra(acc, a, b);
    EXPECT_EQ(acc.real.GetData()[0], 0.0f);
    // The imaginary part is 0 * 0 + 1 * 1 + 0 = 1, and the second call adds the same product to it
    // again.
    EXPECT_EQ(acc.imaginary.GetData()[0], 1.0f);
    MultiplyAccumulateSpectra(acc, a, b);
    EXPECT_EQ(acc.real.GetData()[0], 0.0f);
    EXPECT_EQ(acc.imaginary.GetData()[0], 2.0f);
}

// The accumulator's count rules, but a shorter operand is never read past its end
// (ASan would report it); elements beyond the shortest count stay as they were.
TEST(VectorKernelsTests, MultiplyAccumulateStopsAtShortestSpectrum)
{
    std::mt19937 random(3);
    SplitSpectrum acc, a, b;
    Fill(acc, 9, random);
    Fill(a, 9, random);
    // The shortest count, 6, is not a multiple of four, so elements 6 and 7 would change if the
    // kernel finished a whole group.
    Fill(b, 6, random);
    const std::vector<float> before(acc.real.GetData(), acc.real.GetData() + 9);
    MultiplyAccumulateSpectra(acc, a, b);
    EXPECT_NE(acc.real.GetData()[0], before[0]);
    for (int k = 6; k < 9; ++k)
        EXPECT_EQ(acc.real.GetData()[k], before[k]);
}

TEST(VectorKernelsTests, EmptySpectraAreNotTouched)
{
    SplitSpectrum acc, a, b; // no buffers at all
    MultiplyAccumulateSpectra(acc, a, b);
    EXPECT_EQ(acc.real.GetData(), nullptr);

    float sentinel = 42.0f;
    // With a count of 0 neither null source may be read, and the target keeps its value.
    AddArrays(&sentinel, nullptr, nullptr, 0);
    EXPECT_EQ(sentinel, 42.0f);
}

TEST(VectorKernelsTests, AddArraysMatchesScalarSumAtAnyOffset)
{
    for (const std::uint64_t count : {0ull, 5ull, 1023ull})
    {
        // An offset moves all three starts by 0, 4 or 12 bytes, so the kernel cannot count on
        // addresses aligned to 16 bytes.
        for (const std::uint64_t offset : {0ull, 1ull, 3ull})
        {
            std::mt19937 random(static_cast<std::uint32_t>(count * 4 + offset));
            std::vector<float> a(count + offset + 1), b(count + offset + 1);
            for (std::uint64_t k = 0; k < a.size(); ++k)
            {
                a[k] = NextValue(random);
                b[k] = NextValue(random);
            }
            // The value -7 marks elements outside the range. For count 5 and offset 3 there are
            // nine elements, and 0 to 2 and 8 must still hold it.
            std::vector<float> result(count + offset + 1, -7.0f);
            std::vector<float> expected = result;
            for (std::uint64_t k = 0; k < count; ++k)
                expected[offset + k] = a[offset + k] + b[offset + k];

            {
                Corvel::Test::CAllocationCounter counter;
                AddArrays(result.data() + offset, a.data() + offset, b.data() + offset, count);
                EXPECT_EQ(counter.GetCount(), 0u);
            }
            // The whole vector is compared, not just the summed range, so a write before or after
            // that range is found.
            EXPECT_TRUE(SameBits(result.data(), expected.data(), result.size()))
                << "count = " << count << ", offset = " << offset;
        }
    }
}

TEST(VectorKernelsTests, AddArraysWorksInPlace)
{
    std::vector<float> a = {1, 2, 3, 4, 5, 6};
    const std::vector<float> b = {10, 20, 30, 40, 50, 60};
    // The result is also the first operand, so each element must be read before its sum is stored.
    AddArrays(a.data(), a.data(), b.data(), a.size());
    EXPECT_EQ(a, (std::vector<float>{11, 22, 33, 44, 55, 66}));
}

} // namespace

namespace {

TEST(VectorKernelsTests, BufferIsAlignedAndZeroFilledAfterEveryResize)
{
    partconv::Buffer<float> buffer(5);
    ASSERT_EQ(buffer.GetSize(), 5u);
    // The sizes keep, enlarge and then shrink the buffer. None is zero, so element 0 exists
    // whenever it is written.
    for (const std::size_t size : {std::size_t{5}, std::size_t{13}, std::size_t{1}})
    {
        // This leaves a value behind that must be gone after the resize, even when the size stays
        // at 5.
        buffer.GetData()[0] = 3.0f;
        ASSERT_TRUE(buffer.Resize(size));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.GetData()) % 16, 0u);
        for (std::size_t k = 0; k < size; ++k)
            EXPECT_EQ(buffer.GetData()[k], 0.0f);
    }
    // A byte size past the size type is refused instead of wrapping to a small block.
    EXPECT_FALSE(buffer.Resize(std::numeric_limits<std::size_t>::max() / 2));
    // A refused resize leaves the buffer empty; the previous block and its size are not kept.
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_EQ(buffer.GetData(), nullptr);
}

} // namespace
