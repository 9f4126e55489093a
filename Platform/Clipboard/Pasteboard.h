#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::Platform {

// An in-process pasteboard: an ordered list of types, each with an optional byte
// buffer, and a change counter. Data handed out is shared, not copied, and stays
// valid after the pasteboard changes. Any thread may use it.
class CPasteboard
{
public:
    using Bytes = std::vector<unsigned char>;

    // The process's general pasteboard, made on first use.
    static const std::shared_ptr<CPasteboard>& GetGeneral()
    {
        static const std::shared_ptr<CPasteboard> general = std::make_shared<CPasteboard>();
        return general;
    }

    // Removes every type and data; returns the new change count.
    std::int64_t ClearContents()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Entries.clear();
        return ++m_ChangeCount;
    }

    std::int64_t GetChangeCount() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_ChangeCount;
    }

    std::vector<std::string> GetTypes() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::vector<std::string> types;
        types.reserve(m_Entries.size());
        for (const Entry& entry : m_Entries)
            types.push_back(entry.type);
        return types;
    }

    bool HasType(const std::string& type) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return Find(type) != nullptr;
    }

    // Declares a type without data; a declared type keeps its place and its data.
    void AddType(const std::string& type)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (Find(type) == nullptr)
            m_Entries.push_back(Entry{type, nullptr});
    }

    // Stores a copy of the bytes under a declared type; false for a type not
    // declared.
    bool SetData(const std::string& type, const void* bytes, std::size_t size)
    {
        auto data = std::make_shared<Bytes>(static_cast<const unsigned char*>(bytes),
                                            static_cast<const unsigned char*>(bytes) + (bytes != nullptr ? size : 0));
        std::lock_guard<std::mutex> lock(m_Mutex);
        Entry* entry = Find(type);
        if (entry == nullptr)
            return false;
        entry->data = std::move(data);
        return true;
    }

    // Null when the type is absent or has no data.
    std::shared_ptr<const Bytes> GetData(const std::string& type) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const Entry* entry = Find(type);
        return entry != nullptr ? entry->data : nullptr;
    }

private:
    struct Entry
    {
        std::string type;
        std::shared_ptr<const Bytes> data;
    };

    Entry* Find(const std::string& type)
    {
        for (Entry& entry : m_Entries)
            if (entry.type == type)
                return &entry;
        return nullptr;
    }
    const Entry* Find(const std::string& type) const { return const_cast<CPasteboard*>(this)->Find(type); }

    mutable std::mutex m_Mutex;
    std::vector<Entry> m_Entries;
    std::int64_t m_ChangeCount = 0;
};

// Dynamic type identifiers: "dyn." followed by the tag's bytes as lower-case hex,
// so that the tag can be recovered from the identifier.
inline std::string CreateDynamicTypeIdentifier(const std::string& tag)
{
    static const char digits[] = "0123456789abcdef";
    std::string identifier = "dyn.";
    identifier.reserve(4 + 2 * tag.size());
    for (unsigned char byte : tag)
    {
        identifier.push_back(digits[byte >> 4]);
        identifier.push_back(digits[byte & 0x0f]);
    }
    return identifier;
}

// False when the identifier is not one that CreateDynamicTypeIdentifier makes
// (or would be made from a tag holding a zero byte).
inline bool CopyDynamicTypeTag(const std::string& identifier, std::string& tag)
{
    if (identifier.size() < 4 || identifier.compare(0, 4, "dyn.") != 0 || identifier.size() % 2 != 0)
        return false;
    auto value = [](char digit) -> int {
        if (digit >= '0' && digit <= '9')
            return digit - '0';
        if (digit >= 'a' && digit <= 'f')
            return digit - 'a' + 10;
        return -1;
    };
    std::string decoded;
    for (std::size_t i = 4; i < identifier.size(); i += 2)
    {
        const int high = value(identifier[i]);
        const int low = value(identifier[i + 1]);
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return false;
        decoded.push_back(static_cast<char>(high * 16 + low));
    }
    tag = std::move(decoded);
    return true;
}

} // namespace Corvel::Platform
