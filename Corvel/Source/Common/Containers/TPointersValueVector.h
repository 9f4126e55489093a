#pragma once

#include "Containers/IValueVector.h"
#include "Containers/TDynamicVector.h"

#include <cstdint>

namespace Corvel::Containers {

// A value vector of borrowed objects: it stores their addresses and hands them out as
// references; it never owns or deletes them. Entries added by SetCount are null and must
// be set before they are read.
template <class T>
class TPointersValueVector : public virtual IValueVector<T&>
{
public:
    std::int32_t GetCount() const override { return m_Pointers.GetCount(); } // audio thread
    T& GetValue(std::int32_t index) const override { return *m_Pointers[index]; } // audio thread
    void SetValue(std::int32_t index, T& value) override { m_Pointers[index] = &value; }

    void SetCount(std::int32_t count)
    {
        if (count < 0)
            count = 0;
        const std::int32_t oldCount = m_Pointers.GetCount();
        m_Pointers.SetSize(count);
        for (std::int32_t i = oldCount; i < count; ++i)
            m_Pointers[i] = nullptr;
    }

private:
    Core::TDynamicVector<T*, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_Pointers;
};

} // namespace Corvel::Containers
