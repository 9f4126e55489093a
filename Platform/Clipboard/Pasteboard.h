#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::Platform {

class CPasteboard;

// Carries some of a pasteboard's types to and from another program (the window
// system's clipboard). Called outside the pasteboard's lock.
class IPasteboardBridge
{
public:
    using Bytes = std::vector<unsigned char>;

    // The pasteboard changed here: the bridge may take the system's clipboard.
    virtual void ContentsChanged(CPasteboard& pasteboard) = 0;
    // True when another program holds the clipboard; types gets the pasteboard
    // types it offers (only bridged ones).
    virtual bool GetExternalTypes(std::vector<std::string>& types) = 0;
    // The other program's data of a bridged type; null when it has none.
    virtual std::shared_ptr<const Bytes> GetExternalData(const std::string& type) = 0;
    virtual ~IPasteboardBridge() = default;
};

// A pasteboard: an ordered list of types, each with an optional byte buffer or a
// provider that makes the bytes when they are first asked for, and a change
// counter. Data handed out is shared, not copied, and stays valid after the
// pasteboard changes. Any thread may use it; a bridge, when one is set, answers
// for another program that holds the system's clipboard.
class CPasteboard
{
public:
    using Bytes = std::vector<unsigned char>;
    // Fills the bytes of a type asked for; false when it cannot.
    using Provider = std::function<bool(const std::string& type, Bytes& bytes)>;

    // The process's general pasteboard (copy and paste), made on first use.
    static const std::shared_ptr<CPasteboard>& GetGeneral()
    {
        static const std::shared_ptr<CPasteboard> general = std::make_shared<CPasteboard>();
        return general;
    }

    // The pasteboard of drag and drop, apart from the general one.
    static const std::shared_ptr<CPasteboard>& GetDragging()
    {
        static const std::shared_ptr<CPasteboard> dragging = std::make_shared<CPasteboard>();
        return dragging;
    }

    void SetBridge(std::shared_ptr<IPasteboardBridge> bridge)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_pBridge = std::move(bridge);
    }

    // Removes every type and data; returns the new change count.
    std::int64_t ClearContents()
    {
        const std::int64_t count = ReleaseContents();
        NotifyBridge();
        return count;
    }

    // As ClearContents, for the bridge when another program took the clipboard.
    std::int64_t ReleaseContents()
    {
        // Providers let go outside the lock: what they hold may call back into it.
        std::vector<Entry> released;
        std::lock_guard<std::mutex> lock(m_Mutex);
        released.swap(m_Entries);
        return ++m_ChangeCount;
    }

    std::int64_t GetChangeCount() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_ChangeCount;
    }

    std::vector<std::string> GetTypes() const
    {
        std::vector<std::string> external;
        if (const std::shared_ptr<IPasteboardBridge> bridge = GetBridge(); bridge && bridge->GetExternalTypes(external))
            return external;
        return GetLocalTypes();
    }

    std::vector<std::string> GetLocalTypes() const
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
        std::vector<std::string> external;
        if (const std::shared_ptr<IPasteboardBridge> bridge = GetBridge(); bridge && bridge->GetExternalTypes(external))
        {
            for (const std::string& offered : external)
                if (offered == type)
                    return true;
            return false;
        }
        std::lock_guard<std::mutex> lock(m_Mutex);
        return Find(type) != nullptr;
    }

    // Declares a type without data; a declared type keeps its place and its data.
    void AddType(const std::string& type)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (Find(type) != nullptr)
                return;
            m_Entries.push_back(Entry{type, nullptr, nullptr});
        }
        NotifyBridge();
    }

    // Declares a type whose bytes the provider makes when first asked for; the
    // provider is called once, outside the lock, and its bytes are kept.
    void AddLazyType(const std::string& type, Provider provider)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            Entry* entry = Find(type);
            if (entry == nullptr)
                m_Entries.push_back(Entry{type, nullptr, std::move(provider)});
            else
            {
                entry->data = nullptr;
                std::swap(entry->provider, provider);
            }
        }
        NotifyBridge();
    }

    // Stores a copy of the bytes under a declared type; false for a type not
    // declared.
    bool SetData(const std::string& type, const void* bytes, std::size_t size)
    {
        auto data = std::make_shared<Bytes>(static_cast<const unsigned char*>(bytes),
                                            static_cast<const unsigned char*>(bytes) + (bytes != nullptr ? size : 0));
        Provider replaced;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            Entry* entry = Find(type);
            if (entry == nullptr)
                return false;
            entry->data = std::move(data);
            std::swap(entry->provider, replaced);
        }
        NotifyBridge();
        return true;
    }

    // Null when the type is absent or has no data.
    std::shared_ptr<const Bytes> GetData(const std::string& type) const
    {
        std::vector<std::string> external;
        if (const std::shared_ptr<IPasteboardBridge> bridge = GetBridge(); bridge && bridge->GetExternalTypes(external))
        {
            for (const std::string& offered : external)
                if (offered == type)
                    return bridge->GetExternalData(type);
            return nullptr;
        }
        return GetLocalData(type);
    }

    // The bytes stored under a type, without asking its provider; null when there are none.
    std::shared_ptr<const Bytes> GetStoredData(const std::string& type) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const Entry* entry = Find(type);
        return entry != nullptr ? entry->data : nullptr;
    }

    // This process's own data of a type, made by its provider when first asked for.
    std::shared_ptr<const Bytes> GetLocalData(const std::string& type) const
    {
        Provider provider;
        std::int64_t count;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            const Entry* entry = Find(type);
            if (entry == nullptr)
                return nullptr;
            if (entry->data != nullptr || !entry->provider)
                return entry->data;
            provider = entry->provider;
            count = m_ChangeCount;
        }
        auto made = std::make_shared<Bytes>();
        if (!provider(type, *made))
            return nullptr;
        Provider replaced;
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Kept only while the contents it was made for are still there.
        Entry* entry = const_cast<CPasteboard*>(this)->Find(type);
        if (entry != nullptr && count == m_ChangeCount && entry->data == nullptr && entry->provider)
        {
            entry->data = made;
            std::swap(entry->provider, replaced);
        }
        return made;
    }

private:
    struct Entry
    {
        std::string type;
        std::shared_ptr<const Bytes> data;
        Provider provider;
    };

    std::shared_ptr<IPasteboardBridge> GetBridge() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_pBridge;
    }

    void NotifyBridge()
    {
        if (const std::shared_ptr<IPasteboardBridge> bridge = GetBridge())
            bridge->ContentsChanged(*this);
    }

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
    std::shared_ptr<IPasteboardBridge> m_pBridge;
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
