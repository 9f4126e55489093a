#pragma once

#include "Containers/CStepGrowthStrategy.h"
#include "Containers/ICount.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TMemoryCopier.h"

#include <cstdint>

namespace Corvel::Core {

// A function of one variable kept as equally spaced samples over [min, max],
// read between the samples by Interpolator. The storage carries the
// interpolator's guard slots around the samples so that reading never tests
// for the table's ends.
template <class T, class Interpolator>
class TLookupTable : public virtual Containers::ICount
{
public:
    using ValueType = T;
    using InterpolatorType = Interpolator;
    using Storage = TDynamicVector<T, CStepGrowthStrategy, TMemoryCopier>;

    static constexpr std::int32_t kLeadingGuards = Interpolator::kLeadingGuards;
    static constexpr std::int32_t kGuards = Interpolator::kLeadingGuards + Interpolator::kTrailingGuards;
    static constexpr std::int32_t kMaxCount = INT32_MAX - kGuards;

    TLookupTable()
    {
        Resize(0);
    }

    TLookupTable(const TLookupTable& other)
        : m_Count(other.m_Count)
        , m_Storage(other.m_Storage)
        , m_pData(m_Storage.GetData())
        , m_Min(other.m_Min)
        , m_Max(other.m_Max)
        , m_Scale(other.m_Scale)
    {
    }

    TLookupTable& operator=(const TLookupTable& other)
    {
        if (this != &other)
        {
            m_Storage = other.m_Storage;
            m_pData = m_Storage.GetData();
            m_Count = other.m_Count;
            m_Min = other.m_Min;
            m_Max = other.m_Max;
            m_Scale = other.m_Scale;
        }
        return *this;
    }

    ~TLookupTable() override = default;

    std::int32_t GetCount() const override { return m_Count; }

    // The leading slots keep what they held (the old trailing guards included);
    // slots past the old storage read 0 until written. Guards are not refreshed.
    void SetCount(std::int32_t count) override
    {
        if (count < 0)
            count = 0;
        else if (count > kMaxCount)
            count = kMaxCount;
        Resize(count);
        UpdateScale();
    }

    void SetMin(T value)
    {
        m_Min = value;
        UpdateScale();
    }

    void SetMax(T value)
    {
        m_Max = value;
        UpdateScale();
    }

    T GetMin() const { return m_Min; }
    T GetMax() const { return m_Max; }
    T GetScale() const { return m_Scale; }

    // Storing the first or the last sample also refreshes the guards beside it,
    // so a table written sample by sample stays flat at both ends.
    void SetValue(std::int32_t index, T value) // audio thread
    {
        m_pData[index + kLeadingGuards] = value;
        if (index == 0)
        {
            for (std::int32_t slot = 0; slot < kLeadingGuards; ++slot)
                m_pData[slot] = value;
        }
        if (index == m_Count - 1)
        {
            for (std::int32_t slot = m_Count + kLeadingGuards; slot < m_Count + kGuards; ++slot)
                m_pData[slot] = value;
        }
    }

    T GetValue(std::int32_t index) const { return m_pData[index + kLeadingGuards]; } // audio thread

    // The storage: samples start at kLeadingGuards.
    T* GetData() { return m_pData; }
    const T* GetData() const { return m_pData; }

    // Copies the first and last samples into the guard slots.
    void RefreshGuards()
    {
        if (m_Count <= 0)
            return;
        for (std::int32_t slot = 0; slot < kLeadingGuards; ++slot)
            m_pData[slot] = m_pData[kLeadingGuards];
        const T last = m_pData[m_Count - 1 + kLeadingGuards];
        for (std::int32_t slot = m_Count + kLeadingGuards; slot < m_Count + kGuards; ++slot)
            m_pData[slot] = last;
    }

    // A table without samples reads 0.
    T Evaluate(T x) const // audio thread
    {
        if (m_Count <= 0)
            return T(0);
        return Interpolator::Interpolate(m_pData, GetPosition(x));
    }

    // The sample position of an argument, clamped to [0, count - 1]. A NaN
    // argument lands on min rather than on an undefined index.
    T GetPosition(T x) const // audio thread
    {
        if (x > m_Max)
            x = m_Max;
        else if (!(x >= m_Min))
            x = m_Min;
        return (x - m_Min) * m_Scale;
    }

    // Reads at a sample position already inside [0, count - 1].
    T EvaluateAtPosition(T pos) const // audio thread
    {
        return Interpolator::Interpolate(m_pData, pos);
    }

private:
    void Resize(std::int32_t count)
    {
        const std::int32_t oldSize = m_Storage.GetCount();
        const std::int32_t newSize = count + kGuards;
        m_Storage.SetSize(newSize, true);
        m_pData = m_Storage.GetData();
        for (std::int32_t slot = oldSize; slot < newSize; ++slot)
            m_pData[slot] = T(0);
        m_Count = count;
    }

    void UpdateScale()
    {
        if (m_Min != m_Max)
            m_Scale = static_cast<T>(m_Count - 1) / (m_Max - m_Min);
    }

    std::int32_t m_Count = 0;
    Storage m_Storage;
    T* m_pData = nullptr;
    T m_Min = T(0);
    T m_Max = T(0);
    T m_Scale = T(0);
};

} // namespace Corvel::Core
