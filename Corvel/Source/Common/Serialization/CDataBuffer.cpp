#include "Serialization/CDataBuffer.h"

#include "Runtime/TStaticFactory.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <cstring>
#include <limits>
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

char* CopyBytes(const void* bytes, uint64_t size)
{
    char* copy = new (std::nothrow) char[size];
    if (copy != nullptr && size > 0)
        std::memcpy(copy, bytes, size);
    return copy;
}

} // namespace

CDataBuffer::CDataBuffer(uint64_t size, const Containers::INamedAttributes* context)
    : m_Context(context)
{
    if (size > 0)
    {
        m_pData = new (std::nothrow) char[size];
        if (m_pData != nullptr)
            m_Size = size;
    }
}

CDataBuffer::~CDataBuffer()
{
    Release();
}

void CDataBuffer::Release()
{
    if (m_pData != nullptr)
    {
        if (m_Type == eObject)
            delete static_cast<CMemDataObject*>(m_pData);
        else
            delete[] static_cast<char*>(m_pData);
    }
    m_pData = nullptr;
    m_Size = 0;
}

CMemDataObject* CDataBuffer::GetObject() const
{
    return m_Type == eObject ? static_cast<CMemDataObject*>(m_pData) : nullptr;
}

bool CDataBuffer::StoreBytes(int32_t type, const void* bytes, uint64_t size)
{
    if (bytes == nullptr && size > 0)
        return false;
    if (m_Type == type && m_Type != eObject && m_pData != nullptr && m_Size == size)
    {
        std::memmove(m_pData, bytes, size);
        return true;
    }
    char* copy = nullptr;
    if (size > 0)
    {
        copy = CopyBytes(bytes, size);
        if (copy == nullptr)
            return false;
    }
    Release();
    m_pData = copy;
    m_Size = size;
    m_Type = type;
    return true;
}

template <typename T>
bool CDataBuffer::StoreScalar(int32_t type, const T& value)
{
    return StoreBytes(type, &value, sizeof(T));
}

template <typename T>
bool CDataBuffer::LoadScalar(int32_t type, T& value) const
{
    if (m_Type != type || m_pData == nullptr || m_Size != sizeof(T))
        return false;
    std::memcpy(&value, m_pData, sizeof(T));
    return true;
}

template <typename T>
bool CDataBuffer::ScalarEquals(int32_t type, const T& value) const
{
    T stored;
    return LoadScalar(type, stored) && stored == value;
}

bool CDataBuffer::IsPartial() const
{
    return m_Partial;
}

bool CDataBuffer::ReadBool(bool& value) const
{
    return LoadScalar(eBool, value);
}

bool CDataBuffer::ReadInt32(int32_t& value) const
{
    return LoadScalar(eInt32, value);
}

bool CDataBuffer::ReadInt64(int64_t& value) const
{
    return LoadScalar(eInt64, value);
}

bool CDataBuffer::ReadFloat(float& value) const
{
    return LoadScalar(eFloat32, value);
}

bool CDataBuffer::ReadDouble(double& value) const
{
    return LoadScalar(eFloat64, value);
}

bool CDataBuffer::ReadString(char*& value) const
{
    if (m_Type != eString)
        return false;
    if (m_pData == nullptr)
    {
        value = nullptr;
        return true;
    }
    char* copy = CopyBytes(m_pData, m_Size);
    if (copy == nullptr)
        return false;
    value = copy;
    return true;
}

bool CDataBuffer::ReadData64(void*& data, uint64_t& size) const
{
    if (m_Type != eBytes)
        return false;
    if (m_pData == nullptr || m_Size == 0)
    {
        data = nullptr;
        size = 0;
        return true;
    }
    char* copy = CopyBytes(m_pData, m_Size);
    if (copy == nullptr)
        return false;
    data = copy;
    size = m_Size;
    return true;
}

bool CDataBuffer::ReadData(void*& data, int32_t& size) const
{
    // A cut size would hand the caller a length that does not match the buffer.
    if (m_Type != eBytes || m_Size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return false;
    uint64_t size64 = 0;
    if (!ReadData64(data, size64))
        return false;
    size = static_cast<int32_t>(size64);
    return true;
}

bool CDataBuffer::ReadObject(IDeSerialize& deserializer) const
{
    CMemDataObject* object = GetObject();
    return object != nullptr && deserializer.DeSerialize(*object);
}

const Containers::INamedAttributes* CDataBuffer::GetContext() const
{
    return m_Context;
}

bool CDataBuffer::ReadBuffer(void* buffer, uint64_t& size) const
{
    if (m_Type != eBytes)
        return false;
    const uint64_t stored = m_pData != nullptr ? m_Size : 0;
    if (buffer == nullptr || stored == 0)
    {
        size = stored;
        return true;
    }
    const bool fits = size >= stored;
    if (fits)
        std::memcpy(buffer, m_pData, stored);
    size = stored;
    return fits;
}

bool CDataBuffer::WriteBool(const bool& value)
{
    return StoreScalar(eBool, value);
}

bool CDataBuffer::WriteInt32(const int32_t& value)
{
    return StoreScalar(eInt32, value);
}

bool CDataBuffer::WriteInt64(const int64_t& value)
{
    return StoreScalar(eInt64, value);
}

bool CDataBuffer::WriteFloat(const float& value)
{
    return StoreScalar(eFloat32, value);
}

bool CDataBuffer::WriteDouble(const double& value)
{
    return StoreScalar(eFloat64, value);
}

bool CDataBuffer::WriteString(const char* text)
{
    char* copy = nullptr;
    uint64_t size = 0;
    if (text != nullptr)
    {
        size = std::strlen(text) + 1;
        copy = CopyBytes(text, size);
        if (copy == nullptr)
            return false;
    }
    Release();
    m_pData = copy;
    m_Size = size;
    m_Type = eString;
    return true;
}

bool CDataBuffer::WriteData(const void* data, uint64_t size)
{
    return StoreBytes(eBytes, data, size);
}

bool CDataBuffer::WriteObject(const ISerialize& serializer)
{
    CMemDataObject* object = GetObject();
    if (object == nullptr)
    {
        object = new (std::nothrow) CMemDataObject(m_Context);
        if (object == nullptr)
            return false;
        Release();
        m_pData = object;
        m_Type = eObject;
    }
    return serializer.Serialize(*object);
}

bool CDataBuffer::EqualsBool(bool value) const
{
    return ScalarEquals(eBool, value);
}

bool CDataBuffer::EqualsInt32(int32_t value) const
{
    return ScalarEquals(eInt32, value);
}

bool CDataBuffer::EqualsInt64(int64_t value) const
{
    return ScalarEquals(eInt64, value);
}

bool CDataBuffer::EqualsFloat(float value) const
{
    return ScalarEquals(eFloat32, value);
}

bool CDataBuffer::EqualsDouble(double value) const
{
    return ScalarEquals(eFloat64, value);
}

bool CDataBuffer::EqualsString(const char* text) const
{
    if (m_Type != eString)
        return false;
    if (m_pData == nullptr || text == nullptr)
        return m_pData == nullptr && text == nullptr;
    return std::strcmp(static_cast<const char*>(m_pData), text) == 0;
}

bool CDataBuffer::EqualsData(const void* data, uint64_t size) const
{
    if (m_Type != eBytes)
        return false;
    // Empty data is stored as no data, so "absent" and "empty" are one value.
    const uint64_t stored = m_pData != nullptr ? m_Size : 0;
    if (stored != size)
        return false;
    return size == 0 || (data != nullptr && std::memcmp(m_pData, data, size) == 0);
}

bool CDataBuffer::Serialize(IWriteDataStream& stream) const
{
    if (m_Type < 0 || m_Type >= kTypeCount)
        return false;
    const bool typeWritten = stream.WriteString("type", kTypeNames[m_Type]);
    bool valueWritten = true;
    switch (m_Type)
    {
    case eNone:
        break;
    case eObject:
        // A nested object that could not be written must not pass as saved.
        valueWritten = GetObject() != nullptr && stream.WriteObject("value", *GetObject());
        break;
    case eString:
        valueWritten = stream.WriteString("value", m_pData != nullptr ? static_cast<const char*>(m_pData) : "");
        break;
    case eBytes:
        valueWritten = stream.WriteData("value", m_pData, m_pData != nullptr ? m_Size : 0);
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
        type = m_Type;
        running = false;
    }

    const int32_t typeBefore = m_Type;
    switch (type)
    {
    case eNone:
        if (m_pData != nullptr)
        {
            Release();
            m_Type = eNone;
        }
        return true;
    case eObject: {
        CMemDataObject* object = GetObject();
        if (object == nullptr)
        {
            object = new (std::nothrow) CMemDataObject(m_Context);
            if (object == nullptr)
                break;
            Release();
            m_pData = object;
            m_Type = eObject;
        }
        if (stream.ReadObject("value", *object))
            return running;
        break;
    }
    case eBool: {
        bool value = false;
        if (stream.ReadBool("value", value) && StoreScalar(eBool, value))
            return true;
        break;
    }
    case eInt32: {
        int32_t value = 0;
        if (stream.ReadInt32("value", value) && StoreScalar(eInt32, value))
            return true;
        break;
    }
    case eInt64: {
        int64_t value = 0;
        if (stream.ReadInt64("value", value) && StoreScalar(eInt64, value))
            return true;
        break;
    }
    case eFloat32: {
        float value = 0.0f;
        if (stream.ReadFloat("value", value) && StoreScalar(eFloat32, value))
            return true;
        break;
    }
    case eFloat64: {
        double value = 0.0;
        if (stream.ReadDouble("value", value) && StoreScalar(eFloat64, value))
            return true;
        break;
    }
    case eString: {
        char* text = nullptr;
        if (stream.ReadString("value", text))
        {
            Release();
            m_pData = text;
            m_Size = text != nullptr ? std::strlen(text) + 1 : 0;
            m_Type = eString;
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
            Release();
            if (size == 0)
            {
                delete[] static_cast<char*>(data);
                data = nullptr;
            }
            m_pData = data;
            m_Size = static_cast<uint64_t>(size);
            m_Type = eBytes;
            return running;
        }
        break;
    }
    default:
        break;
    }

    if (partial && typeBefore == type)
        return IsNumericType(type) ? false : running;
    Release();
    m_Type = eNone;
    return false;
}

const char* CDataBuffer::GetTypeID() const
{
    return kClassID;
}

bool CDataBuffer::WriteTo(IWriteDataStream& stream, const char* name) const
{
    switch (m_Type)
    {
    case eObject: {
        CMemDataObject* object = GetObject();
        if (object == nullptr)
            return false;
        CMemDataObjectWriter writer(object);
        return stream.WriteObject(name, writer);
    }
    case eBytes:
        return stream.WriteData(name, m_pData, m_pData != nullptr ? m_Size : 0);
    default:
        break;
    }
    if (m_pData == nullptr)
        return false;
    switch (m_Type)
    {
    case eBool: {
        bool value = false;
        return LoadScalar(eBool, value) && stream.WriteBool(name, value);
    }
    case eInt32: {
        int32_t value = 0;
        return LoadScalar(eInt32, value) && stream.WriteInt32(name, value);
    }
    case eInt64: {
        int64_t value = 0;
        return LoadScalar(eInt64, value) && stream.WriteInt64(name, value);
    }
    case eFloat32: {
        float value = 0.0f;
        return LoadScalar(eFloat32, value) && stream.WriteFloat(name, value);
    }
    case eFloat64: {
        double value = 0.0;
        return LoadScalar(eFloat64, value) && stream.WriteDouble(name, value);
    }
    case eString:
        return stream.WriteString(name, static_cast<const char*>(m_pData));
    default:
        return false;
    }
}

} // namespace Corvel::Serialization
