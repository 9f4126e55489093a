#include "Serialization/CDataBuffer.h"

#include "Runtime/TStaticFactory.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <cstring>
#include <new>

namespace Corvel::Runtime {

const char* TTypeInfo<Serialization::CDataBuffer>::GetID() { return Serialization::CDataBuffer::kClassID; }
const char* TTypeInfo<Serialization::CDataBuffer>::GetName() { return "Serialization::CDataBuffer"; }

template struct TStaticFactory<Serialization::CDataBuffer, Serialization::CDataBuffer>;

} // namespace Corvel::Runtime

namespace Corvel::Serialization {

namespace {

const char* const kTypeNames[] = {"None", "Object", "Bool", "Int32", "Float32", "Float64", "String", "Bytes", "Int64"};
constexpr int32_t kTypeCount = sizeof(kTypeNames) / sizeof(kTypeNames[0]);

int32_t TypeFromName(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int32_t type = 0; type < kTypeCount; ++type)
    {
        if (std::strcmp(name, kTypeNames[type]) == 0)
            return type;
    }
    return -1;
}

bool IsNumericType(int32_t type)
{
    return type == CDataBuffer::eBool || type == CDataBuffer::eInt32 || type == CDataBuffer::eInt64
        || type == CDataBuffer::eFloat32 || type == CDataBuffer::eFloat64;
}

} // namespace

CDataBuffer::CDataBuffer(uint64_t size, const Containers::INamedAttributes* context)
    : m_Value(size)
    , m_Context(context)
{
}

CDataBuffer::~CDataBuffer() = default;

CMemDataObject* CDataBuffer::HoldObject()
{
    CMemDataObject* object = m_Value.GetObject();
    if (object == nullptr)
    {
        object = new (std::nothrow) CMemDataObject(m_Context);
        if (object != nullptr)
            m_Value.Assign(object, 0, eObject);
    }
    return object;
}

bool CDataBuffer::IsPartial() const
{
    return m_Partial;
}

bool CDataBuffer::ReadBool(bool& value) const
{
    return m_Value.Load(eBool, value);
}

bool CDataBuffer::ReadInt32(int32_t& value) const
{
    return m_Value.Load(eInt32, value);
}

bool CDataBuffer::ReadInt64(int64_t& value) const
{
    return m_Value.Load(eInt64, value);
}

bool CDataBuffer::ReadFloat(float& value) const
{
    return m_Value.Load(eFloat32, value);
}

bool CDataBuffer::ReadDouble(double& value) const
{
    return m_Value.Load(eFloat64, value);
}

bool CDataBuffer::ReadString(char*& value) const
{
    return m_Value.ReadText(eString, value);
}

bool CDataBuffer::ReadData64(void*& data, uint64_t& size) const
{
    return m_Value.ReadBytes(eBytes, data, size);
}

bool CDataBuffer::ReadData(void*& data, int32_t& size) const
{
    return m_Value.ReadBytes(eBytes, data, size);
}

bool CDataBuffer::ReadObject(IDeSerialize& deserializer) const
{
    CMemDataObject* object = m_Value.GetObject();
    return object != nullptr && deserializer.DeSerialize(*object);
}

const Containers::INamedAttributes* CDataBuffer::GetContext() const
{
    return m_Context;
}

bool CDataBuffer::ReadBuffer(void* buffer, uint64_t& size) const
{
    return m_Value.ReadInto(eBytes, buffer, size);
}

bool CDataBuffer::WriteBool(const bool& value)
{
    return m_Value.Overwrite(eBool, &value, sizeof(value));
}

bool CDataBuffer::WriteInt32(const int32_t& value)
{
    return m_Value.Overwrite(eInt32, &value, sizeof(value));
}

bool CDataBuffer::WriteInt64(const int64_t& value)
{
    return m_Value.Overwrite(eInt64, &value, sizeof(value));
}

bool CDataBuffer::WriteFloat(const float& value)
{
    return m_Value.Overwrite(eFloat32, &value, sizeof(value));
}

bool CDataBuffer::WriteDouble(const double& value)
{
    return m_Value.Overwrite(eFloat64, &value, sizeof(value));
}

bool CDataBuffer::WriteString(const char* text)
{
    return m_Value.Replace(eString, text, text != nullptr ? std::strlen(text) + 1 : 0);
}

bool CDataBuffer::WriteData(const void* data, uint64_t size)
{
    return m_Value.Overwrite(eBytes, data, size);
}

bool CDataBuffer::WriteObject(const ISerialize& serializer)
{
    CMemDataObject* object = HoldObject();
    return object != nullptr && serializer.Serialize(*object);
}

bool CDataBuffer::EqualsBool(bool value) const
{
    return m_Value.Equals(eBool, value);
}

bool CDataBuffer::EqualsInt32(int32_t value) const
{
    return m_Value.Equals(eInt32, value);
}

bool CDataBuffer::EqualsInt64(int64_t value) const
{
    return m_Value.Equals(eInt64, value);
}

bool CDataBuffer::EqualsFloat(float value) const
{
    return m_Value.Equals(eFloat32, value);
}

bool CDataBuffer::EqualsDouble(double value) const
{
    return m_Value.Equals(eFloat64, value);
}

bool CDataBuffer::EqualsString(const char* text) const
{
    return m_Value.EqualsText(eString, text);
}

bool CDataBuffer::EqualsData(const void* data, uint64_t size) const
{
    return m_Value.EqualsBytes(eBytes, data, size);
}

bool CDataBuffer::Serialize(IWriteDataStream& stream) const
{
    const int32_t type = m_Value.GetKind();
    if (type < 0 || type >= kTypeCount)
        return false;
    const bool typeWritten = stream.WriteString("type", kTypeNames[type]);
    const void* data = m_Value.GetData();
    bool valueWritten = true;
    switch (type)
    {
    case eNone:
        break;
    case eObject:
        // A nested object that could not be written must not pass as saved.
        valueWritten = m_Value.GetObject() != nullptr && stream.WriteObject("value", *m_Value.GetObject());
        break;
    case eString:
        valueWritten = stream.WriteString("value", data != nullptr ? static_cast<const char*>(data) : "");
        break;
    case eBytes:
        valueWritten = stream.WriteData("value", data, data != nullptr ? m_Value.GetSize() : 0);
        break;
    default:
        valueWritten = WriteTo(stream, "value");
        break;
    }
    return typeWritten && valueWritten;
}

bool CDataBuffer::DeSerialize(const IReadDataStream& stream)
{
    const bool partial = stream.IsPartial();
    char* typeName = nullptr;
    const bool typeRead = stream.ReadString("type", typeName);
    int32_t type = typeRead ? TypeFromName(typeName) : -1;
    delete[] typeName;
    bool running = true;
    if (type < 0)
    {
        if (!partial)
            return false;
        type = m_Value.GetKind();
        running = false;
    }

    const int32_t typeBefore = m_Value.GetKind();
    switch (type)
    {
    case eNone:
        if (m_Value.GetData() != nullptr)
            m_Value.Assign(nullptr, 0, eNone);
        return true;
    case eObject: {
        CMemDataObject* object = HoldObject();
        if (object != nullptr && stream.ReadObject("value", *object))
            return running;
        break;
    }
    case eBool: {
        bool value = false;
        if (stream.ReadBool("value", value) && m_Value.Overwrite(eBool, &value, sizeof(value)))
            return true;
        break;
    }
    case eInt32: {
        int32_t value = 0;
        if (stream.ReadInt32("value", value) && m_Value.Overwrite(eInt32, &value, sizeof(value)))
            return true;
        break;
    }
    case eInt64: {
        int64_t value = 0;
        if (stream.ReadInt64("value", value) && m_Value.Overwrite(eInt64, &value, sizeof(value)))
            return true;
        break;
    }
    case eFloat32: {
        float value = 0.0f;
        if (stream.ReadFloat("value", value) && m_Value.Overwrite(eFloat32, &value, sizeof(value)))
            return true;
        break;
    }
    case eFloat64: {
        double value = 0.0;
        if (stream.ReadDouble("value", value) && m_Value.Overwrite(eFloat64, &value, sizeof(value)))
            return true;
        break;
    }
    case eString: {
        char* text = nullptr;
        if (stream.ReadString("value", text))
        {
            m_Value.Assign(text, text != nullptr ? std::strlen(text) + 1 : 0, eString);
            return running;
        }
        break;
    }
    case eBytes: {
        void* data = nullptr;
        int32_t size = 0;
        if (stream.ReadData("value", data, size))
        {
            if (size < 0 || (data == nullptr && size > 0))
            {
                delete[] static_cast<char*>(data);
                break;
            }
            if (size == 0)
            {
                delete[] static_cast<char*>(data);
                data = nullptr;
            }
            m_Value.Assign(data, static_cast<uint64_t>(size), eBytes);
            return running;
        }
        break;
    }
    default:
        break;
    }

    if (partial && typeBefore == type)
        return IsNumericType(type) ? false : running;
    m_Value.Assign(nullptr, 0, eNone);
    return false;
}

const char* CDataBuffer::GetTypeID() const
{
    return kClassID;
}

bool CDataBuffer::CopyFrom(const CDataBuffer& source)
{
    if (&source == this)
        return true;
    const int32_t kind = source.m_Value.GetKind();
    if (kind == eObject)
    {
        const CMemDataObject* object = source.m_Value.GetObject();
        if (object == nullptr)
        {
            m_Value.Assign(nullptr, 0, eObject);
            return true;
        }
        CMemDataObject* copy = new (std::nothrow) CMemDataObject(m_Context);
        if (copy == nullptr || !copy->CopyValuesFrom(*object))
        {
            delete copy;
            return false;
        }
        m_Value.Assign(copy, 0, eObject);
        return true;
    }
    const void* data = source.m_Value.GetData();
    return m_Value.Replace(kind, data, data != nullptr ? source.m_Value.GetSize() : 0);
}

bool CDataBuffer::WriteTo(IWriteDataStream& stream, const char* name) const
{
    const void* data = m_Value.GetData();
    switch (m_Value.GetKind())
    {
    case eObject: {
        CMemDataObject* object = m_Value.GetObject();
        if (object == nullptr)
            return false;
        CMemDataObjectWriter writer(object);
        return stream.WriteObject(name, writer);
    }
    case eBytes:
        return stream.WriteData(name, data, data != nullptr ? m_Value.GetSize() : 0);
    default:
        break;
    }
    if (data == nullptr)
        return false;
    switch (m_Value.GetKind())
    {
    case eBool: {
        bool value = false;
        return m_Value.Load(eBool, value) && stream.WriteBool(name, value);
    }
    case eInt32: {
        int32_t value = 0;
        return m_Value.Load(eInt32, value) && stream.WriteInt32(name, value);
    }
    case eInt64: {
        int64_t value = 0;
        return m_Value.Load(eInt64, value) && stream.WriteInt64(name, value);
    }
    case eFloat32: {
        float value = 0.0f;
        return m_Value.Load(eFloat32, value) && stream.WriteFloat(name, value);
    }
    case eFloat64: {
        double value = 0.0;
        return m_Value.Load(eFloat64, value) && stream.WriteDouble(name, value);
    }
    case eString:
        return stream.WriteString(name, static_cast<const char*>(data));
    default:
        return false;
    }
}

} // namespace Corvel::Serialization
