#pragma once

#include "Audio/DSP/Filters/BiquadFiltersCascadeProc.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace Corvel::Audio::DSP::Algorithm {

// A Butterworth low-pass or high-pass cascade with one state per channel. The order may
// be fractional: the sections follow the pole angles of the fractional order and the
// neighbouring integer orders are cross-faded through the cascade's two weights.
//
// Every array is sized for the largest order given at construction or to Prepare, so
// that designs up to that order allocate nothing.
template <class T>
class ButterworthFilterProc : public BiquadFiltersCascadeProc<T>
{
    using Base = BiquadFiltersCascadeProc<T>;

public:
    using typename Base::CChannelState;
    using typename Base::CFirstOrderState;
    using typename Base::CSection;
    using typename Base::CSectionState;

    // channels states of order / 2 zeroed sections each. Without memory the cascade
    // has no channel state and designs nothing beyond order 0.
    ButterworthFilterProc(std::int32_t channels, std::int32_t order)
        : Base(order)
    {
        order = order > 0 ? order : 0;
        try
        {
            channelStates.resize(static_cast<std::size_t>(channels > 0 ? channels : 0));
            for (CChannelState& state : channelStates)
                ResetChannel(state, order);
            m_MaxOrder = static_cast<std::int32_t>(this->sections.size()) == order / 2 ? order : 0;
        }
        catch (const std::bad_alloc&)
        {
            channelStates.clear();
        }
    }

    // Every array keeps the source's spare capacity. Without memory the copy has no
    // channel state and designs nothing beyond order 0.
    ButterworthFilterProc(const ButterworthFilterProc& other)
        : Base(other)
    {
        try
        {
            channelStates.reserve(other.channelStates.capacity());
            channelStates.resize(other.channelStates.size());
            for (std::size_t i = 0; i < channelStates.size(); ++i)
            {
                const CChannelState& source = other.channelStates[i];
                CChannelState& target = channelStates[i];
                target.sections.reserve(source.sections.capacity());
                target.sections = source.sections;
                target.firstOrder = source.firstOrder;
                target.order = source.order;
            }
            m_MaxOrder = this->sections.size() == other.sections.size() ? other.m_MaxOrder : 0;
        }
        catch (const std::bad_alloc&)
        {
            channelStates.clear();
        }
    }

    ButterworthFilterProc& operator=(const ButterworthFilterProc&) = delete;

    // Sizes the cascade for designs up to maxOrder over `channels` channels: maxOrder / 2
    // sections (kept sections keep their coefficients, new ones are zero) and every
    // channel state re-initialised, without spare capacity. False when memory ran out:
    // the cascade then has no channel state.
    bool Prepare(std::int32_t channels, std::int32_t maxOrder)
    {
        maxOrder = maxOrder > 0 ? maxOrder : 0;
        m_MaxOrder = 0;
        try
        {
            channelStates.resize(static_cast<std::size_t>(channels > 0 ? channels : 0));
            channelStates.shrink_to_fit();
            this->sections.resize(static_cast<std::size_t>(maxOrder / 2));
            this->sections.shrink_to_fit();
            const std::int32_t order = 2 * (maxOrder / 2) + (this->odd ? 1 : 0);
            for (CChannelState& state : channelStates)
                ResetChannel(state, order);
            m_MaxOrder = maxOrder;
            return true;
        }
        catch (const std::bad_alloc&)
        {
            channelStates.clear();
            return false;
        }
    }

    // The largest order a design takes.
    std::int32_t GetMaxOrder() const { return m_MaxOrder; }

    // Every section and first-order state to zero; the coefficients stay.
    void ClearStates() // audio thread
    {
        for (CChannelState& state : channelStates)
        {
            for (CSectionState& section : state.sections)
                section = CSectionState();
            state.firstOrder = CFirstOrderState();
        }
    }

    // Designs the cascade for angular cutoff omega (radians per sample) and order o. The
    // order is taken within [0, GetMaxOrder()] (NaN as 0); the cutoff is used as given.
    void DesignLowPass(T omega, T order) { Design<false>(omega, order); } // audio thread
    void DesignHighPass(T omega, T order) { Design<true>(omega, order); } // audio thread

    // Runs the cascade over frame entry i with channel state i, for every channel state.
    void ProcessFrame(T* frame) // audio thread
    {
        CChannelState* const states = channelStates.data();
        const std::size_t count = channelStates.size();
        for (std::size_t i = 0; i < count; ++i)
            this->ProcessSample(states[i], frame[i]);
    }

    std::vector<CChannelState> channelStates;

private:
    static void ResetChannel(CChannelState& state, std::int32_t order)
    {
        state.sections.assign(static_cast<std::size_t>(order / 2), CSectionState());
        state.firstOrder = CFirstOrderState();
        state.order = order;
    }

    template <bool HighPass>
    void Design(T omega, T o) // audio thread
    {
        if (!(o > T(0)))
            o = T(0);
        else if (o > T(m_MaxOrder))
            o = T(m_MaxOrder);
        const std::int32_t c = static_cast<std::int32_t>(std::ceil(o));
        const std::size_t sectionCount = static_cast<std::size_t>(c / 2);
        const bool odd = (c & 1) != 0;
        this->sections.resize(sectionCount);
        this->odd = odd;
        // Order 0 designs no section, so its angle is never used.
        const T g = o > T(0) ? T(3.141592653589793) / o : T(0);
        this->angleStep = g;
        if (odd)
        {
            this->lastSectionWeight = T(0);
            this->firstOrderWeight = o + T(1) - T(c);
        }
        else
        {
            this->lastSectionWeight = T(1) - (T(c) - o);
            this->firstOrderWeight = T(c) - o;
        }

        // A channel sized for this order already has the right sections.
        for (CChannelState& state : channelStates)
        {
            if (state.order == c)
                continue;
            state.sections.resize(sectionCount);
            if (odd && state.order < c)
                state.firstOrder = CFirstOrderState();
            state.order = c;
        }

        const T s = std::sin(omega);
        const T k = std::cos(omega);
        CSection* const sections = this->sections.data();
        for (std::size_t j = 0; j < sectionCount; ++j)
        {
            const T u = std::sin((T(j) + T(0.5)) * g);
            const T d = T(1) / (u * s + T(1));
            CSection& section = sections[j];
            if constexpr (HighPass)
            {
                section.inputCoeff1 = (T(-1) - k) * d;
                section.inputCoeff0 = T(-0.5) * section.inputCoeff1;
            }
            else
            {
                section.inputCoeff1 = (T(1) - k) * d;
                section.inputCoeff0 = T(0.5) * section.inputCoeff1;
            }
            section.inputCoeff2 = section.inputCoeff0;
            section.outputCoeff1 = T(2) * k * d;
            section.outputCoeff2 = (u * s - T(1)) * d;
        }

        // Designed on every pass, so that it is ready whenever a weight selects it.
        const T d = T(1) / (T(1) + s + k);
        auto& first = this->firstOrder;
        if constexpr (HighPass)
        {
            first.inputCoeff0 = (T(1) + k) * d;
            first.inputCoeff1 = -(T(1) + k) * d;
            first.outputCoeff1 = (T(1) + k - s) * d;
        }
        else
        {
            first.inputCoeff0 = s * d;
            first.inputCoeff1 = s * d;
            first.outputCoeff1 = (T(1) - s + k) * d;
        }
    }

    std::int32_t m_MaxOrder = 0;
};

} // namespace Corvel::Audio::DSP::Algorithm
