#pragma once

#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"

namespace Corvel::Test {

// Presents a stream, and every object nested in it, with a chosen partial flag: the
// memory and XML streams are always complete.
class CPartialStreamView : public Serialization::IReadDataStream
{
public:
    CPartialStreamView(const Serialization::IReadDataStream& inner, bool partial) : m_Inner(inner), m_Partial(partial)
    {
    }

    bool IsPartial() const override { return m_Partial; }
    bool ReadBool(const char* n, bool& v) const override { return m_Inner.ReadBool(n, v); }
    bool ReadInt32(const char* n, int32_t& v) const override { return m_Inner.ReadInt32(n, v); }
    bool ReadInt64(const char* n, int64_t& v) const override { return m_Inner.ReadInt64(n, v); }
    bool ReadFloat(const char* n, float& v) const override { return m_Inner.ReadFloat(n, v); }
    bool ReadDouble(const char* n, double& v) const override { return m_Inner.ReadDouble(n, v); }
    bool ReadString(const char* n, char*& v) const override { return m_Inner.ReadString(n, v); }
    bool ReadData(const char* n, void*& d, int32_t& s) const override { return m_Inner.ReadData(n, d, s); }
    bool ReadData64(const char* n, void*& d, uint64_t& s) const override { return m_Inner.ReadData64(n, d, s); }
    bool ReadBuffer(const char* n, void* b, uint64_t& s) const override { return m_Inner.ReadBuffer(n, b, s); }
    const Containers::INamedAttributes* GetContext() const override { return m_Inner.GetContext(); }

    bool ReadObject(const char* name, Serialization::IDeSerialize& deserializer) const override
    {
        CNested nested(deserializer, m_Partial);
        return m_Inner.ReadObject(name, nested);
    }

private:
    class CNested : public Serialization::IDeSerialize
    {
    public:
        CNested(Serialization::IDeSerialize& target, bool partial) : m_Target(target), m_Partial(partial) {}
        bool DeSerialize(const Serialization::IReadDataStream& stream) override
        {
            const CPartialStreamView view(stream, m_Partial);
            return m_Target.DeSerialize(view);
        }

    private:
        Serialization::IDeSerialize& m_Target;
        bool m_Partial;
    };

    const Serialization::IReadDataStream& m_Inner;
    bool m_Partial;
};

} // namespace Corvel::Test
