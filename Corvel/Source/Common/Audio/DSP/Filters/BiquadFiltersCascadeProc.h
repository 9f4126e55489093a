#pragma once

#include <bit>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

namespace Corvel::Audio::DSP::Algorithm {

// The coefficients of a cascade of second-order sections followed by an optional
// first-order section, and the per-sample recursion over one channel's state. The last
// second-order section and the first-order section can be cross-faded with the signal
// they receive, so that a cascade moves smoothly between neighbouring orders.
template <class T>
class BiquadFiltersCascadeProc
{
    static_assert(std::is_same_v<T, double>, "the flush of tiny states assumes double");

public:
    // y = inputCoeff0·x + inputCoeff1·x1 + inputCoeff2·x2 + outputCoeff1·y1 + outputCoeff2·y2:
    // the feedback coefficients carry the sign under which they are added.
    struct CSection
    {
        T inputCoeff0 = T(0);
        T inputCoeff1 = T(0);
        T inputCoeff2 = T(0);
        T outputCoeff1 = T(0);
        T outputCoeff2 = T(0);
    };

    // y = inputCoeff0·x + inputCoeff1·x1 + outputCoeff1·y1.
    struct CFirstOrderSection
    {
        T inputCoeff0 = T(0);
        T inputCoeff1 = T(0);
        T outputCoeff1 = T(0);
    };

    struct CSectionState
    {
        T x1 = T(0);
        T x2 = T(0);
        T y1 = T(0);
        T y2 = T(0);
    };

    struct CFirstOrderState
    {
        T x1 = T(0);
        T y1 = T(0);
    };

    // One channel's memory of the cascade.
    struct CChannelState
    {
        std::vector<CSectionState> sections;
        CFirstOrderState firstOrder;
        // The order the state was last sized for.
        std::int32_t order = 0;
    };

    // order / 2 zeroed sections, the first-order section zero and part of the design when
    // the order is odd, both weights 0. A negative order counts as 0. Without memory the
    // cascade has no section.
    explicit BiquadFiltersCascadeProc(std::int32_t order)
    {
        if (order < 0)
            order = 0;
        odd = (order & 1) != 0;
        angleStep = order > 0 ? T(3.141592653589793) / T(order) : T(0);
        try
        {
            sections.resize(static_cast<std::size_t>(order / 2));
        }
        catch (const std::bad_alloc&)
        {
            sections.clear();
        }
    }

    // The copy keeps the source's spare capacity, so that it designs without allocating
    // wherever the source could. Without memory it has no section.
    BiquadFiltersCascadeProc(const BiquadFiltersCascadeProc& other)
        : firstOrder(other.firstOrder)
        , odd(other.odd)
        , lastSectionWeight(other.lastSectionWeight)
        , firstOrderWeight(other.firstOrderWeight)
        , angleStep(other.angleStep)
    {
        try
        {
            sections.reserve(other.sections.capacity());
            sections = other.sections;
        }
        catch (const std::bad_alloc&)
        {
            sections.clear();
        }
    }

    BiquadFiltersCascadeProc& operator=(const BiquadFiltersCascadeProc&) = delete;
    virtual ~BiquadFiltersCascadeProc() = default;

    // Filters one sample of one channel in place. The state must hold a state for every
    // section.
    void ProcessSample(CChannelState& state, T& sample) const // audio thread
    {
        T x = sample;
        const std::int32_t count = static_cast<std::int32_t>(sections.size());
        const CSection* const coefficients = sections.data();
        CSectionState* const states = state.sections.data();
        const T w1 = lastSectionWeight;
        const std::int32_t fullCount = count > 0 && w1 != T(0) ? count - 1 : count;
        for (std::int32_t j = 0; j < fullCount; ++j)
            x = RunSection(coefficients[j], states[j], x);
        if (fullCount < count)
            x = RunFadedSection(coefficients[fullCount], states[fullCount], w1, x);
        const T w2 = firstOrderWeight;
        if (w2 != T(0))
            x = RunFadedFirstOrder(firstOrder, state.firstOrder, w2, x);
        sample = x;
    }

    // The stages of ProcessSample, for loops that keep coefficients and states in
    // locals over a block: the same operations in the same order.
    static T RunSection(const CSection& c, CSectionState& s, T x) // audio thread
    {
        const T y = FlushTiny(c.inputCoeff0 * x + c.inputCoeff1 * s.x1 + c.inputCoeff2 * s.x2 + c.outputCoeff1 * s.y1 +
                              c.outputCoeff2 * s.y2);
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        return y;
    }

    // The last section cross-faded with the signal it receives, by weight w1.
    static T RunFadedSection(const CSection& c, CSectionState& s, T w1, T v) // audio thread
    {
        return (T(1) - w1) * v + RunSection(c, s, w1 * v);
    }

    // The first-order section cross-faded with the signal it receives, by weight w2. At
    // w2 = 1 the sum still runs: 0 × v keeps an infinite or NaN input in the result.
    static T RunFadedFirstOrder(const CFirstOrderSection& c, CFirstOrderState& s, T w2, T v) // audio thread
    {
        const T input = w2 * v;
        const T y = FlushTiny(c.inputCoeff0 * input + c.inputCoeff1 * s.x1 + c.outputCoeff1 * s.y1);
        s.x1 = input;
        s.y1 = y;
        return (T(1) - w2) * v + y;
    }

    std::vector<CSection> sections;
    CFirstOrderSection firstOrder;
    // The first-order section belongs to the current design.
    bool odd = false;
    // Cross-fade weight of the last section; 0 runs it without cross-fade.
    T lastSectionWeight = T(0);
    // Cross-fade weight of the first-order section; 0 skips it.
    T firstOrderWeight = T(0);
    // pi / order of the latest design.
    T angleStep = T(0);

protected:
    // A result whose exponent field is 0 or 1 (below 2^-1021, zero and subnormals
    // included) as +0, so that decaying states never reach subnormal arithmetic.
    static T FlushTiny(T value) // audio thread
    {
        return (std::bit_cast<std::uint64_t>(value) & 0x7FE0000000000000ull) == 0 ? T(0) : value;
    }
};

} // namespace Corvel::Audio::DSP::Algorithm
