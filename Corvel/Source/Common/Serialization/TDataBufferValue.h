#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace Corvel::Serialization {

// The stored value of a data buffer, as size, kind and data in that order: the
// data is new[] bytes or, for the Object kind, an owned TObject. Every read and
// comparison succeeds only for the kind it names (no conversion) and leaves its
// output untouched otherwise.
template <class TObject>
class TDataBufferValue
{
public:
    // The kind code of CDataBuffer whose data is an object, not bytes.
    static constexpr int32_t kObjectKind = 1;

    // A size above 0 reserves that many bytes; the kind stays None.
    explicit TDataBufferValue(uint64_t size)
    {
        if (size > 0)
        {
            m_pData = new (std::nothrow) char[size];
            if (m_pData != nullptr)
                m_Size = size;
        }
    }

    TDataBufferValue(const TDataBufferValue&) = delete;
    TDataBufferValue& operator=(const TDataBufferValue&) = delete;
    ~TDataBufferValue() { Release(); }

    uint64_t GetSize() const { return m_Size; }
    int32_t GetKind() const { return m_Kind; }
    void* GetData() const { return m_pData; }
    TObject* GetObject() const { return m_Kind == kObjectKind ? static_cast<TObject*>(m_pData) : nullptr; }

    // Frees the data; the kind stays as it was.
    void Release()
    {
        if (m_pData != nullptr)
        {
            if (m_Kind == kObjectKind)
                delete static_cast<TObject*>(m_pData);
            else
                delete[] static_cast<char*>(m_pData);
        }
        m_pData = nullptr;
        m_Size = 0;
    }

    // Takes over data as it is: new[] bytes, or a TObject for the Object kind.
    void Assign(void* data, uint64_t size, int32_t kind)
    {
        Release();
        m_pData = data;
        m_Size = size;
        m_Kind = kind;
    }

    // Stores a new[] copy of the bytes (none for size 0). False, nothing changed,
    // for absent bytes of a non-zero size or when no copy can be made.
    bool Replace(int32_t kind, const void* bytes, uint64_t size)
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
        Assign(copy, size, kind);
        return true;
    }

    // As Replace, but bytes of the same kind and size are overwritten in place.
    bool Overwrite(int32_t kind, const void* bytes, uint64_t size)
    {
        if (bytes == nullptr && size > 0)
            return false;
        if (m_Kind == kind && m_Kind != kObjectKind && m_pData != nullptr && m_Size == size)
        {
            std::memmove(m_pData, bytes, size);
            return true;
        }
        return Replace(kind, bytes, size);
    }

    template <typename T>
    bool Load(int32_t kind, T& value) const
    {
        if (m_Kind != kind || m_pData == nullptr || m_Size != sizeof(T))
            return false;
        std::memcpy(&value, m_pData, sizeof(T));
        return true;
    }

    template <typename T>
    bool Equals(int32_t kind, const T& value) const
    {
        T stored{};
        return Load(kind, stored) && stored == value;
    }

    // The output receives a new[] copy of the text, or null when none is stored.
    bool ReadText(int32_t kind, char*& value) const
    {
        if (m_Kind != kind)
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

    // The output receives a new[] copy and its size, or null and 0 when empty.
    bool ReadBytes(int32_t kind, void*& data, uint64_t& size) const
    {
        if (m_Kind != kind)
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

    // Fails, output untouched, when the data does not fit a signed 32-bit size:
    // a cut size would not match the copy.
    bool ReadBytes(int32_t kind, void*& data, int32_t& size) const
    {
        if (m_Kind != kind || m_Size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return false;
        uint64_t size64 = 0;
        if (!ReadBytes(kind, data, size64))
            return false;
        size = static_cast<int32_t>(size64);
        return true;
    }

    // Copies into a caller's buffer of the given size; size receives the stored
    // length. A null buffer only asks for the length.
    bool ReadInto(int32_t kind, void* buffer, uint64_t& size) const
    {
        if (m_Kind != kind)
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

    bool EqualsText(int32_t kind, const char* text) const
    {
        if (m_Kind != kind)
            return false;
        if (m_pData == nullptr || text == nullptr)
            return m_pData == nullptr && text == nullptr;
        return std::strcmp(static_cast<const char*>(m_pData), text) == 0;
    }

    bool EqualsBytes(int32_t kind, const void* data, uint64_t size) const
    {
        if (m_Kind != kind)
            return false;
        // Empty data is stored as no data, so "absent" and "empty" are one value.
        const uint64_t stored = m_pData != nullptr ? m_Size : 0;
        if (stored != size)
            return false;
        return size == 0 || (data != nullptr && std::memcmp(m_pData, data, size) == 0);
    }

private:
    static char* CopyBytes(const void* bytes, uint64_t size)
    {
        char* copy = new (std::nothrow) char[size];
        if (copy != nullptr && size > 0)
            std::memcpy(copy, bytes, size);
        return copy;
    }

    uint64_t m_Size = 0;
    int32_t m_Kind = 0;
    void* m_pData = nullptr;
};

} // namespace Corvel::Serialization
