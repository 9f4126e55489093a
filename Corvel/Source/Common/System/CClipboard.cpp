#include "System/CClipboard.h"

#include "Core/CCharString.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::System {

// The bytes of one pasteboard entry, shared with the pasteboard.
class CNSDataBuffer : public virtual Core::IConstBuffer
{
public:
    explicit CNSDataBuffer(std::shared_ptr<const Platform::CPasteboard::Bytes> data)
        : m_pData(std::move(data))
    {
    }

    const void* GetData() const override { return m_pData->empty() ? nullptr : m_pData->data(); }
    std::int32_t GetSize() const override { return static_cast<std::int32_t>(m_pData->size()); }

private:
    std::shared_ptr<const Platform::CPasteboard::Bytes> m_pData;
};

// Walks the types the pasteboard held when the iterator was made.
class COSXClipboardFormatsIter : public virtual Containers::IConstValueIterator<const char*>
{
public:
    explicit COSXClipboardFormatsIter(std::vector<std::string> types)
        : m_Types(std::move(types))
    {
    }

    bool IsEnd() const override { return m_Index < 0; }
    void SetEnd() override { MoveTo(-1); }
    void First() override { MoveTo(0); }
    void Next() override
    {
        if (m_Index >= 0)
            MoveTo(m_Index + 1);
    }
    const char* GetCurrent() const override { return m_Current.GetString(); }

private:
    void MoveTo(std::int64_t index)
    {
        if (index < 0 || index >= static_cast<std::int64_t>(m_Types.size()))
        {
            m_Index = -1;
            m_Current.Clear(false);
            return;
        }
        m_Index = static_cast<int>(index);
        m_Current.SetText(m_Types[static_cast<std::size_t>(index)].c_str(), false);
    }

    std::vector<std::string> m_Types;
    Core::CCharString m_Current;
    int m_Index = -1;
};

namespace {

// Format names travel on the pasteboard as pasteboard types, the same conversion that drag
// and drop applies to the types it offers and registers.
std::string PasteboardType(const char* format)
{
    char* converted = FormatNameToPasteboardType(format);
    std::string type(converted != nullptr ? converted : format);
    delete[] converted;
    return type;
}

// A dynamic type made from a format name is reported as that name, so that the names read
// back are the ones written, whoever put the type on the pasteboard.
std::vector<std::string> FormatNames(std::vector<std::string> types)
{
    for (std::string& type : types)
        if (char* name = PasteboardTypeToFormatName(type.c_str())) {
            type = name;
            delete[] name;
        }
    return types;
}

} // namespace

CClipboard::CClipboard(std::shared_ptr<Platform::CPasteboard> pasteboard)
    : m_pPasteboard(pasteboard != nullptr ? std::move(pasteboard) : Platform::CPasteboard::GetGeneral())
{
}

CClipboard::~CClipboard() = default;

bool CClipboard::Clear()
{
    if (m_pPasteboard == nullptr)
        return false;
    m_pPasteboard->ClearContents();
    return true;
}

bool CClipboard::SetData(const void* bytes, std::int32_t size, const char* format)
{
    if (m_pPasteboard == nullptr || format == nullptr || size < 0 || (bytes == nullptr && size > 0))
        return false;
    try
    {
        const std::string type = PasteboardType(format);
        m_pPasteboard->AddType(type);
        return m_pPasteboard->SetData(type, bytes, static_cast<std::size_t>(size));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool CClipboard::HasFormat(const char* format)
{
    if (m_pPasteboard == nullptr || format == nullptr)
        return false;
    try
    {
        return m_pPasteboard->HasType(PasteboardType(format));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

std::int32_t CClipboard::GetChangeCount()
{
    if (m_pPasteboard == nullptr)
        return -1;
    return static_cast<std::int32_t>(m_pPasteboard->GetChangeCount());
}

Core::IConstBuffer* CClipboard::GetData(const char* format)
{
    if (m_pPasteboard == nullptr || format == nullptr)
        return nullptr;
    try
    {
        std::shared_ptr<const Platform::CPasteboard::Bytes> data = m_pPasteboard->GetData(PasteboardType(format));
        if (data == nullptr)
            return nullptr;
        return new CNSDataBuffer(std::move(data));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

Containers::IConstValueIterator<const char*>* CClipboard::GetFormats()
{
    if (m_pPasteboard == nullptr)
        return nullptr;
    try
    {
        return new COSXClipboardFormatsIter(FormatNames(m_pPasteboard->GetTypes()));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

CClipboard& CClipboard::GetInstance()
{
    static CClipboard instance;
    return instance;
}

namespace {

bool IsAsciiAlphanumeric(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool LooksLikeTypeIdentifier(const char* name)
{
    if (!IsAsciiAlphanumeric(name[0]))
        return false;
    bool hasDot = false;
    for (const char* c = name + 1; *c != '\0'; ++c)
    {
        if (*c == '.')
            hasDot = true;
        else if (!IsAsciiAlphanumeric(*c) && *c != '-')
            return false;
    }
    return hasDot;
}

char* DuplicateText(const std::string& text)
{
    char* copy = new (std::nothrow) char[text.size() + 1];
    if (copy != nullptr)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

} // namespace

char* FormatNameToPasteboardType(const char* name)
{
    if (name == nullptr)
        return nullptr;
    try
    {
        if (LooksLikeTypeIdentifier(name))
            return DuplicateText(name);
        return DuplicateText(Platform::CreateDynamicTypeIdentifier(name));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

char* PasteboardTypeToFormatName(const char* type)
{
    if (type == nullptr || std::strncmp(type, "dyn.", 4) != 0 || !LooksLikeTypeIdentifier(type))
        return nullptr;
    try
    {
        std::string name;
        if (!Platform::CopyDynamicTypeTag(type, name))
            return nullptr;
        return DuplicateText(name);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

} // namespace Corvel::System
