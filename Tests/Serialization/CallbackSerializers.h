#pragma once

#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/ISerialize.h"
#include "Serialization/IWriteDataStream.h"

#include <functional>
#include <utility>

namespace Corvel::Test {

// A serializer that writes what a test's function writes.
class CWriteWith : public virtual Serialization::ISerialize
{
public:
    explicit CWriteWith(std::function<bool(Serialization::IWriteDataStream&)> write)
        : m_Write(std::move(write))
    {
    }
    bool Serialize(Serialization::IWriteDataStream& stream) const override { return m_Write(stream); }

private:
    std::function<bool(Serialization::IWriteDataStream&)> m_Write;
};

// A deserializer that reads what a test's function reads.
class CReadWith : public virtual Serialization::IDeSerialize
{
public:
    explicit CReadWith(std::function<bool(const Serialization::IReadDataStream&)> read)
        : m_Read(std::move(read))
    {
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override { return m_Read(stream); }

private:
    std::function<bool(const Serialization::IReadDataStream&)> m_Read;
};

} // namespace Corvel::Test
