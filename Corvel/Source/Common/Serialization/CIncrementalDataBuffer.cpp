#include "Serialization/CIncrementalDataBuffer.h"

#include "Serialization/CDataBuffer.h"
#include "Serialization/CIncrementalMemDataObject.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/ISerialize.h"

#include <cstring>
#include <limits>
#include <new>

namespace Corvel::Serialization {

namespace {

char* CopyBytes(const void* bytes, uint64_t size)
{
    char* copy = new (std::nothrow) char[size];
    if (copy != nullptr && size > 0)
        std::memcpy(copy, bytes, size);
    return copy;
}

} // namespace

CIncrementalDataBuffer::CIncrementalDataBuffer(uint64_t size, const Containers::INamedAttributes* context)
    : m_Context(context)
{
    if (size > 0)
    {
        m_pData = new (std::nothrow) char[size];
        if (m_pData != nullptr)
            m_Size = size;
    }
}

CIncrementalDataBuffer::~CIncrementalDataBuffer()
{
    Release();
}

void CIncrementalDataBuffer::Release()
{
    if (m_pData != nullptr)
    {
        if (m_Kind == CDataBuffer::eObject)
            delete static_cast<CIncrementalMemDataObject*>(m_pData);
        else
            delete[] static_cast<char*>(m_pData);
    }
    m_pData = nullptr;
    m_Size = 0;
}

bool CIncrementalDataBuffer::StoreBytes(int32_t kind, const void* bytes, uint64_t size)
{
    if (bytes == nullptr && size > 0)
        return false;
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
    m_Kind = kind;
    return true;
}

template <typename T>
bool CIncrementalDataBuffer::LoadScalar(int32_t kind, T& value) const
{
    if (m_Kind != kind || m_pData == nullptr || m_Size != sizeof(T))
        return false;
    std::memcpy(&value, m_pData, sizeof(T));
    return true;
}

template <typename T>
bool CIncrementalDataBuffer::ScalarEquals(int32_t kind, const T& value) const
{
    T stored{};
    return LoadScalar(kind, stored) && stored == value;
}

bool CIncrementalDataBuffer::ReadBool(bool& value) const
{
    return LoadScalar(CDataBuffer::eBool, value);
}

bool CIncrementalDataBuffer::ReadInt32(int32_t& value) const
{
    return LoadScalar(CDataBuffer::eInt32, value);
}

bool CIncrementalDataBuffer::ReadInt64(int64_t& value) const
{
    return LoadScalar(CDataBuffer::eInt64, value);
}

bool CIncrementalDataBuffer::ReadFloat(float& value) const
{
    return LoadScalar(CDataBuffer::eFloat32, value);
}

bool CIncrementalDataBuffer::ReadDouble(double& value) const
{
    return LoadScalar(CDataBuffer::eFloat64, value);
}

bool CIncrementalDataBuffer::ReadString(char*& value) const
{
    if (m_Kind != CDataBuffer::eString)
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

bool CIncrementalDataBuffer::ReadData64(void*& data, uint64_t& size) const
{
    if (m_Kind != CDataBuffer::eBytes)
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

bool CIncrementalDataBuffer::ReadData(void*& data, int32_t& size) const
{
    if (m_Kind != CDataBuffer::eBytes || m_Size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return false;
    uint64_t size64 = 0;
    if (!ReadData64(data, size64))
        return false;
    size = static_cast<int32_t>(size64);
    return true;
}

bool CIncrementalDataBuffer::ReadBuffer(void* buffer, uint64_t& size) const
{
    if (m_Kind != CDataBuffer::eBytes)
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

bool CIncrementalDataBuffer::ReadObject(IDeSerialize& deserializer) const
{
    if (m_Kind != CDataBuffer::eObject || m_pData == nullptr)
        return false;
    return deserializer.DeSerialize(*static_cast<CIncrementalMemDataObject*>(m_pData));
}

bool CIncrementalDataBuffer::WriteBool(const bool& value)
{
    return StoreBytes(CDataBuffer::eBool, &value, sizeof(value));
}

bool CIncrementalDataBuffer::WriteInt32(const int32_t& value)
{
    return StoreBytes(CDataBuffer::eInt32, &value, sizeof(value));
}

bool CIncrementalDataBuffer::WriteInt64(const int64_t& value)
{
    return StoreBytes(CDataBuffer::eInt64, &value, sizeof(value));
}

bool CIncrementalDataBuffer::WriteFloat(const float& value)
{
    return StoreBytes(CDataBuffer::eFloat32, &value, sizeof(value));
}

bool CIncrementalDataBuffer::WriteDouble(const double& value)
{
    return StoreBytes(CDataBuffer::eFloat64, &value, sizeof(value));
}

bool CIncrementalDataBuffer::WriteString(const char* text)
{
    return StoreBytes(CDataBuffer::eString, text, text != nullptr ? std::strlen(text) + 1 : 0);
}

bool CIncrementalDataBuffer::WriteData(const void* data, uint64_t size)
{
    return StoreBytes(CDataBuffer::eBytes, data, size);
}

bool CIncrementalDataBuffer::WriteObject(const ISerialize& serializer, CIncrementalDataBuffer* previous,
                                         bool& unchanged)
{
    Release();
    m_Kind = CDataBuffer::eNone;
    CIncrementalMemDataObject* previousObject = nullptr;
    if (previous != nullptr && previous->m_Kind == CDataBuffer::eObject)
        previousObject = static_cast<CIncrementalMemDataObject*>(previous->m_pData);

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
    m_pData = object;
    m_Kind = CDataBuffer::eObject;
    return result;
}

bool CIncrementalDataBuffer::EqualsBool(bool value) const
{
    return ScalarEquals(CDataBuffer::eBool, value);
}

bool CIncrementalDataBuffer::EqualsInt32(int32_t value) const
{
    return ScalarEquals(CDataBuffer::eInt32, value);
}

bool CIncrementalDataBuffer::EqualsInt64(int64_t value) const
{
    return ScalarEquals(CDataBuffer::eInt64, value);
}

bool CIncrementalDataBuffer::EqualsFloat(float value) const
{
    return ScalarEquals(CDataBuffer::eFloat32, value);
}

bool CIncrementalDataBuffer::EqualsDouble(double value) const
{
    return ScalarEquals(CDataBuffer::eFloat64, value);
}

bool CIncrementalDataBuffer::EqualsString(const char* text) const
{
    if (m_Kind != CDataBuffer::eString)
        return false;
    if (m_pData == nullptr || text == nullptr)
        return m_pData == nullptr && text == nullptr;
    return std::strcmp(static_cast<const char*>(m_pData), text) == 0;
}

bool CIncrementalDataBuffer::EqualsData(const void* data, uint64_t size) const
{
    if (m_Kind != CDataBuffer::eBytes)
        return false;
    // Empty data is stored as no data, so "absent" and "empty" are one value.
    const uint64_t stored = m_pData != nullptr ? m_Size : 0;
    if (stored != size)
        return false;
    return size == 0 || (data != nullptr && std::memcmp(m_pData, data, size) == 0);
}

bool CIncrementalDataBuffer::Equals(const CIncrementalDataBuffer& other) const
{
    if (m_Kind != other.m_Kind || m_Size != other.m_Size)
        return false;
    if (m_pData == nullptr || other.m_pData == nullptr)
        return m_pData == other.m_pData;
    // A nested snapshot has no bytes to compare; only identity makes it equal.
    if (m_Kind == CDataBuffer::eObject)
        return m_pData == other.m_pData;
    return std::memcmp(m_pData, other.m_pData, m_Size) == 0;
}

void* CIncrementalDataBuffer::GetData() const
{
    return m_pData;
}

int32_t CIncrementalDataBuffer::GetKind() const
{
    return m_Kind;
}

void CIncrementalDataBuffer::Assign(void* data, uint64_t size, int32_t kind)
{
    Release();
    m_pData = data;
    m_Size = size;
    m_Kind = kind;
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
