/*
 * Keeps serialized data in memory as a tree, so that tests can write it, alter it and read it back
 * without a file format. Reads go through Get and leaf writes through Put, while nested objects
 * become child streams made by AddChild. A read fails the same way for an absent name and for a
 * value of another type. The partial flag is merely stored and reported here; what a gap means is
 * left to the code that reads.
 */
#pragma once

#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadWriteDataStream.h"
#include "Serialization/ISerialize.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Corvel::Test {

// A minimal carrier for tests of the serializers: one map of typed values per
// level, a partial flag and a context inherited by nested levels, reads of
// another kind fail. It also counts reads so that a test can tell that nothing
// was read.
class CTestTreeStream : public virtual Serialization::IReadWriteDataStream
{
public:
    using Bytes = std::vector<unsigned char>;
    using Node = std::shared_ptr<CTestTreeStream>;
    using Value = std::variant<bool, std::int32_t, std::int64_t, float, double, std::string, Bytes, Node>;

    // The context is borrowed, not owned, and has to outlive this stream and the children that
    // receive the same pointer.
    explicit CTestTreeStream(bool partial = false, const Containers::INamedAttributes* context = nullptr)
        : m_Partial(partial)
        , m_Context(context)
    {
    }

    // Children copy the flag when they are added, so a later change has to be passed down through
    // the whole tree.
    void SetPartial(bool partial)
    {
        m_Partial = partial;
        for (auto& [name, value] : m_Values)
            if (Node* node = std::get_if<Node>(&value))
                (*node)->SetPartial(partial);
    }
    bool Has(const char* name) const { return m_Values.count(name) != 0; }
    void Remove(const char* name) { m_Values.erase(name); }
    std::size_t GetSize() const { return m_Values.size(); }
    // The order is that of the map's keys, not the order of writing.
    std::vector<std::string> GetNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : m_Values)
            names.push_back(entry.first);
        return names;
    }
    // Null means either that the name is absent or that its value is not a nested stream. The
    // pointer belongs to the tree and must not be deleted.
    CTestTreeStream* GetChild(const char* name) const
    {
        const auto found = m_Values.find(name);
        if (found == m_Values.end())
            return nullptr;
        const Node* node = std::get_if<Node>(&found->second);
        return node != nullptr ? node->get() : nullptr;
    }
    // An entry already stored under the name is replaced, with everything below it. The reference
    // stays valid as long as the tree keeps the new node.
    CTestTreeStream& AddChild(const char* name)
    {
        auto node = std::make_shared<CTestTreeStream>(m_Partial, m_Context);
        m_Values[name] = node;
        return *node;
    }
    // Failed reads count too. Reading a nested object counts once here, and the reads inside it
    // count in the child.
    int GetReadCount() const { return m_Reads; }

    bool IsPartial() const override { return m_Partial; }
    bool ReadBool(const char* name, bool& value) const override { return Get(name, value); }
    bool ReadInt32(const char* name, std::int32_t& value) const override { return Get(name, value); }
    bool ReadInt64(const char* name, std::int64_t& value) const override { return Get(name, value); }
    bool ReadFloat(const char* name, float& value) const override { return Get(name, value); }
    bool ReadDouble(const char* name, double& value) const override { return Get(name, value); }
    bool ReadString(const char* name, char*& value) const override
    {
        std::string text;
        if (!Get(name, text))
            return false;
        // The caller takes over the buffer and frees it with delete[]. The previous pointer is
        // overwritten, not freed, and a failed read leaves it unchanged.
        value = new char[text.size() + 1];
        std::memcpy(value, text.c_str(), text.size() + 1);
        return true;
    }
    bool ReadData(const char* name, void*& data, std::int32_t& size) const override
    {
        Bytes bytes;
        if (!Get(name, bytes))
            return false;
        // The bytes come from new unsigned char[], so the owner has to delete[] them as that type.
        // An empty entry still gives a non-null pointer, with size 0.
        data = Copy(bytes);
        size = static_cast<std::int32_t>(bytes.size());
        return true;
    }
    bool ReadData64(const char* name, void*& data, std::uint64_t& size) const override
    {
        Bytes bytes;
        if (!Get(name, bytes))
            return false;
        data = Copy(bytes);
        size = bytes.size();
        return true;
    }
    bool ReadObject(const char* name, Serialization::IDeSerialize& deserializer) const override
    {
        // Holding the shared pointer keeps the child alive during the call, even if its entry is
        // replaced meanwhile.
        Node node;
        if (!Get(name, node))
            return false;
        return deserializer.DeSerialize(*node);
    }
    // On entry size is the buffer's capacity, on return the stored length. With 10 bytes stored, a
    // null buffer just sets size to 10 and succeeds; a capacity of 4 sets size to 10, copies
    // nothing and fails; a capacity of 16 copies 10.
    bool ReadBuffer(const char* name, void* buffer, std::uint64_t& size) const override
    {
        Bytes bytes;
        if (!Get(name, bytes))
            return false;
        // Saved first, because the next line overwrites the capacity that is compared below.
        const std::uint64_t given = size;
        size = bytes.size();
        if (buffer == nullptr)
            return true;
        if (given < bytes.size())
            return false;
        // An empty vector may return a null data pointer, which memcpy must not be given.
        if (!bytes.empty())
            std::memcpy(buffer, bytes.data(), bytes.size());
        return true;
    }
    const Containers::INamedAttributes* GetContext() const override { return m_Context; }

    bool WriteBool(const char* name, const bool& value) override { return Put(name, value); }
    bool WriteInt32(const char* name, const std::int32_t& value) override { return Put(name, value); }
    bool WriteInt64(const char* name, const std::int64_t& value) override { return Put(name, value); }
    bool WriteFloat(const char* name, const float& value) override { return Put(name, value); }
    bool WriteDouble(const char* name, const double& value) override { return Put(name, value); }
    bool WriteString(const char* name, const char* text) override
    {
        // A null text fails before a string is built from it, and an existing entry stays. The
        // conversion stores the type that ReadString asks for.
        return text != nullptr && Put(name, std::string(text));
    }
    bool WriteData(const char* name, const void* data, std::uint64_t size) override
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        return Put(name, Bytes(bytes, bytes + size));
    }
    bool WriteObject(const char* name, const Serialization::ISerialize& serializer) override
    {
        // The child is added before the serializer runs, so a failed write leaves an entry with
        // whatever was written until then.
        return serializer.Serialize(AddChild(name));
    }

private:
    template <class T>
    bool Get(const char* name, T& out) const
    {
        // Counted before the lookup, so that a test sees attempts and not just hits.
        ++m_Reads;
        const auto found = m_Values.find(name);
        if (found == m_Values.end())
            return false;
        // The type has to match exactly: a stored int32 can't be read as an int64 or a double. On
        // a mismatch out keeps its value.
        const T* value = std::get_if<T>(&found->second);
        if (value == nullptr)
            return false;
        out = *value;
        return true;
    }
    template <class T>
    bool Put(const char* name, T value)
    {
        // Overwrites whatever the name held, even a value of another type.
        m_Values[name] = std::move(value);
        return true;
    }
    static void* Copy(const Bytes& bytes)
    {
        auto* copy = new unsigned char[bytes.size()];
        if (!bytes.empty())
            std::memcpy(copy, bytes.data(), bytes.size());
        return copy;
    }

    bool m_Partial;
    const Containers::INamedAttributes* m_Context;
    std::map<std::string, Value> m_Values;
    // Mutable because the read methods are const and still have to count.
    mutable int m_Reads = 0;
};

} // namespace Corvel::Test
