#include "Serialization/CIncrementalDataBuffer.h"

#include "Serialization/CDataBuffer.h"
#include "Serialization/CIncrementalMemDataObject.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/ISerialize.h"

#include <cstring>
#include <new>

namespace Corvel::Serialization {

CIncrementalDataBuffer::CIncrementalDataBuffer(uint64_t size, const Containers::INamedAttributes* context)
    : m_Value(size)
    , m_Context(context)
{
}

CIncrementalDataBuffer::~CIncrementalDataBuffer() = default;

bool CIncrementalDataBuffer::ReadBool(bool& value) const
{
    return m_Value.Load(CDataBuffer::eBool, value);
}

bool CIncrementalDataBuffer::ReadInt32(int32_t& value) const
{
    return m_Value.Load(CDataBuffer::eInt32, value);
}

bool CIncrementalDataBuffer::ReadInt64(int64_t& value) const
{
    return m_Value.Load(CDataBuffer::eInt64, value);
}

bool CIncrementalDataBuffer::ReadFloat(float& value) const
{
    return m_Value.Load(CDataBuffer::eFloat32, value);
}

bool CIncrementalDataBuffer::ReadDouble(double& value) const
{
    return m_Value.Load(CDataBuffer::eFloat64, value);
}

bool CIncrementalDataBuffer::ReadString(char*& value) const
{
    return m_Value.ReadText(CDataBuffer::eString, value);
}

bool CIncrementalDataBuffer::ReadData(void*& data, int32_t& size) const
{
    return m_Value.ReadBytes(CDataBuffer::eBytes, data, size);
}

bool CIncrementalDataBuffer::ReadData64(void*& data, uint64_t& size) const
{
    return m_Value.ReadBytes(CDataBuffer::eBytes, data, size);
}

bool CIncrementalDataBuffer::ReadBuffer(void* buffer, uint64_t& size) const
{
    return m_Value.ReadInto(CDataBuffer::eBytes, buffer, size);
}

bool CIncrementalDataBuffer::ReadObject(IDeSerialize& deserializer) const
{
    CIncrementalMemDataObject* object = m_Value.GetObject();
    return object != nullptr && deserializer.DeSerialize(*object);
}

bool CIncrementalDataBuffer::WriteBool(const bool& value)
{
    return m_Value.Replace(CDataBuffer::eBool, &value, sizeof(value));
}

bool CIncrementalDataBuffer::WriteInt32(const int32_t& value)
{
    return m_Value.Replace(CDataBuffer::eInt32, &value, sizeof(value));
}

bool CIncrementalDataBuffer::WriteInt64(const int64_t& value)
{
    return m_Value.Replace(CDataBuffer::eInt64, &value, sizeof(value));
}

bool CIncrementalDataBuffer::WriteFloat(const float& value)
{
    return m_Value.Replace(CDataBuffer::eFloat32, &value, sizeof(value));
}

bool CIncrementalDataBuffer::WriteDouble(const double& value)
{
    return m_Value.Replace(CDataBuffer::eFloat64, &value, sizeof(value));
}

bool CIncrementalDataBuffer::WriteString(const char* text)
{
    return m_Value.Replace(CDataBuffer::eString, text, text != nullptr ? std::strlen(text) + 1 : 0);
}

bool CIncrementalDataBuffer::WriteData(const void* data, uint64_t size)
{
    return m_Value.Replace(CDataBuffer::eBytes, data, size);
}

bool CIncrementalDataBuffer::WriteObject(const ISerialize& serializer, CIncrementalDataBuffer* previous,
                                         bool& unchanged)
{
    m_Value.Assign(nullptr, 0, CDataBuffer::eNone);
    CIncrementalMemDataObject* previousObject = previous != nullptr ? previous->m_Value.GetObject() : nullptr;

    auto* object = new (std::nothrow) CIncrementalMemDataObject(previousObject, false, m_Context);
    if (object == nullptr)
    {
        unchanged = false;
        return false;
    }
    object->BeginSession();
    const bool result = serializer.Serialize(*object);
    object->EndSession();
    unchanged = object->IsUnchanged();
    // The previous nested snapshot lives in an older state that may be dropped
    // first; once written, the nested snapshot needs it no more.
    object->m_pPrevious = nullptr;
    m_Value.Assign(object, 0, CDataBuffer::eObject);
    return result;
}

bool CIncrementalDataBuffer::EqualsBool(bool value) const
{
    return m_Value.Equals(CDataBuffer::eBool, value);
}

bool CIncrementalDataBuffer::EqualsInt32(int32_t value) const
{
    return m_Value.Equals(CDataBuffer::eInt32, value);
}

bool CIncrementalDataBuffer::EqualsInt64(int64_t value) const
{
    return m_Value.Equals(CDataBuffer::eInt64, value);
}

bool CIncrementalDataBuffer::EqualsFloat(float value) const
{
    return m_Value.Equals(CDataBuffer::eFloat32, value);
}

bool CIncrementalDataBuffer::EqualsDouble(double value) const
{
    return m_Value.Equals(CDataBuffer::eFloat64, value);
}

bool CIncrementalDataBuffer::EqualsString(const char* text) const
{
    return m_Value.EqualsText(CDataBuffer::eString, text);
}

bool CIncrementalDataBuffer::EqualsData(const void* data, uint64_t size) const
{
    return m_Value.EqualsBytes(CDataBuffer::eBytes, data, size);
}

bool CIncrementalDataBuffer::Equals(const CIncrementalDataBuffer& other) const
{
    const int32_t kind = m_Value.GetKind();
    const uint64_t size = m_Value.GetSize();
    if (kind != other.m_Value.GetKind() || size != other.m_Value.GetSize())
        return false;
    const void* data = m_Value.GetData();
    const void* otherData = other.m_Value.GetData();
    if (data == nullptr || otherData == nullptr)
        return data == otherData;
    // A nested snapshot has no bytes to compare; only identity makes it equal.
    if (kind == CDataBuffer::eObject)
        return data == otherData;
    return std::memcmp(data, otherData, size) == 0;
}

void* CIncrementalDataBuffer::GetData() const
{
    return m_Value.GetData();
}

int32_t CIncrementalDataBuffer::GetKind() const
{
    return m_Value.GetKind();
}

void CIncrementalDataBuffer::Assign(void* data, uint64_t size, int32_t kind)
{
    m_Value.Assign(data, size, kind);
}

CIncrementalSharedValue::CIncrementalSharedValue(CIncrementalDataBuffer* buffer)
    : m_pBuffer(buffer)
{
}

CIncrementalSharedValue::~CIncrementalSharedValue()
{
    delete m_pBuffer;
}

void CIncrementalSharedValue::AddRef()
{
    ++m_Count;
}

void CIncrementalSharedValue::Release()
{
    if (--m_Count == 0)
        delete this;
}

CIncrementalDataBuffer* CIncrementalSharedValue::GetBuffer() const
{
    return m_pBuffer;
}

int32_t CIncrementalSharedValue::GetCount() const
{
    return m_Count;
}

} // namespace Corvel::Serialization
