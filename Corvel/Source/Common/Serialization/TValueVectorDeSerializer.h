#pragma once

#include "Serialization/CItemNameBuilder.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/StreamValueAccess.h"

#include <cstdint>

namespace Corvel::Serialization {

// Reads prefix0, prefix1, ... into a value vector (GetCount/GetValue/SetValue) at its
// current size. A missing name leaves that value as it was. True when every value was
// read; otherwise the stream's partial flag.
template <class T, class Vector>
class TValueVectorDeSerializer : public virtual IDeSerialize
{
public:
    TValueVectorDeSerializer(Vector& target, const char* prefix)
        : m_Target(target)
        , m_pPrefix(prefix)
    {
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        const std::int32_t count = m_Target.GetCount();
        CItemNameBuilder names(m_pPrefix);
        bool complete = true;
        for (std::int32_t i = 0; i < count; ++i)
        {
            T value = m_Target.GetValue(i);
            if (ReadStreamValue(stream, names.GetItemName(i), value))
                m_Target.SetValue(i, value);
            else
                complete = false;
        }
        return complete || stream.IsPartial();
    }

private:
    Vector& m_Target;
    const char* m_pPrefix;
};

} // namespace Corvel::Serialization
