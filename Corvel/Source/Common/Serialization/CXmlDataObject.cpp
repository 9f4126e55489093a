#include "Serialization/CXmlDataObject.h"

#include "Serialization/CXmlLargeElements.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace Corvel::Serialization {

namespace {

// Parses as tinyxml2 does, with the attributes of large elements added in linear time.
tinyxml2::XMLError ParseXmlText(tinyxml2::XMLDocument& document, const char* text, std::size_t length)
{
    CXmlLargeElements large;
    if (!large.Split(text, length))
        return document.Parse(text, length);
    // Taking well-formed attributes out of a tag leaves a text that parses as the whole does.
    const tinyxml2::XMLError parsed = document.Parse(large.GetText().data(), large.GetText().size());
    if (parsed != tinyxml2::XML_SUCCESS)
        return parsed;
    switch (large.Restore(document))
    {
    case CXmlLargeElements::ERestore::kRestored:
        return tinyxml2::XML_SUCCESS;
    case CXmlLargeElements::ERestore::kInvalid:
        document.Clear();
        return tinyxml2::XML_ERROR_PARSING_ATTRIBUTE;
    case CXmlLargeElements::ERestore::kMismatch:
        break;
    }
    return document.Parse(text, length);
}

// tinyxml2's deep copy sets each attribute of an element through a walk over those it
// copied before; here they are linked one after the other.
tinyxml2::XMLNode* CloneXmlNode(const tinyxml2::XMLNode& node, tinyxml2::XMLDocument& target)
{
    tinyxml2::XMLNode* clone = nullptr;
    if (const tinyxml2::XMLElement* element = node.ToElement())
    {
        tinyxml2::XMLElement* copy = target.NewElement(element->Name());
        tinyxml2::XMLAttribute* last = nullptr;
        for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
             attribute = attribute->Next())
            last = CXmlNameIndex::LinkAttributeAfter(copy, last, attribute->Name(), attribute->Value());
        clone = copy;
    }
    else
        clone = node.ShallowClone(&target);
    for (const tinyxml2::XMLNode* child = node.FirstChild(); child != nullptr; child = child->NextSibling())
        clone->InsertEndChild(CloneXmlNode(*child, target));
    return clone;
}

// A printer that writes straight into a new[] buffer, so the printed text can be
// handed to the caller without a final copy.
class COwnedBufferPrinter : public tinyxml2::XMLPrinter
{
public:
    explicit COwnedBufferPrinter(bool compact = true) : tinyxml2::XMLPrinter(nullptr, compact) {}
    ~COwnedBufferPrinter() override { delete[] m_Text; }
    COwnedBufferPrinter(const COwnedBufferPrinter&) = delete;
    COwnedBufferPrinter& operator=(const COwnedBufferPrinter&) = delete;

    // Null when an allocation failed while printing.
    char* Detach()
    {
        if (m_Failed || !Reserve(0))
            return nullptr;
        m_Text[m_Length] = '\0';
        char* text = m_Text;
        m_Text = nullptr;
        m_Length = m_Capacity = 0;
        return text;
    }

protected:
    // tinyxml2 writes a carriage return of a value as it is, and a parser reads it back
    // as a line feed; its character reference keeps it. The printer's own line breaks
    // are plain line feeds, so every carriage return here comes from a value.
    void Write(const char* data, std::size_t size) override
    {
        static constexpr char kCarriageReturn[] = "&#13;";
        while (size > 0)
        {
            const void* found = std::memchr(data, '\r', size);
            const std::size_t run = found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : size;
            Append(data, run);
            if (found == nullptr)
                return;
            Append(kCarriageReturn, sizeof kCarriageReturn - 1);
            data += run + 1;
            size -= run + 1;
        }
    }

    void Putc(char ch) override { Write(&ch, 1); }

    void Print(const char* format, ...) override
    {
        va_list arguments;
        va_start(arguments, format);
        va_list copy;
        va_copy(copy, arguments);
        const int length = std::vsnprintf(nullptr, 0, format, arguments);
        va_end(arguments);
        if (length > 0 && Reserve(static_cast<std::size_t>(length)))
        {
            std::vsnprintf(m_Text + m_Length, static_cast<std::size_t>(length) + 1, format, copy);
            m_Length += static_cast<std::size_t>(length);
        }
        va_end(copy);
    }

private:
    void Append(const char* data, std::size_t size)
    {
        if (size == 0 || !Reserve(size))
            return;
        std::memcpy(m_Text + m_Length, data, size);
        m_Length += size;
    }

    // Room for more bytes plus the terminating NUL.
    bool Reserve(std::size_t more)
    {
        if (m_Failed)
            return false;
        const std::size_t needed = m_Length + more + 1;
        if (needed <= m_Capacity)
            return true;
        std::size_t capacity = m_Capacity < 256 ? 256 : m_Capacity;
        while (capacity < needed)
            capacity += capacity / 2;
        char* grown = new (std::nothrow) char[capacity];
        if (grown == nullptr)
        {
            m_Failed = true;
            return false;
        }
        if (m_Length > 0)
            std::memcpy(grown, m_Text, m_Length);
        delete[] m_Text;
        m_Text = grown;
        m_Capacity = capacity;
        return true;
    }

    char* m_Text = nullptr;
    std::size_t m_Length = 0;
    std::size_t m_Capacity = 0;
    bool m_Failed = false;
};

} // namespace

CXmlDocHolder::CXmlDocHolder() : m_Document(true, tinyxml2::PRESERVE_WHITESPACE)
{
}

void CXmlDocHolder::ClearDocument()
{
    m_NameIndex.Clear();
    m_Document.Clear();
}

CXmlDataObject::CXmlDataObject(const char* rootName, int32_t mode)
    : CXmlDocHolder(), CXmlBaseDataObject(nullptr, mode, nullptr, false, &m_NameIndex)
{
    if (rootName == nullptr)
        return;
    try
    {
        m_Document.InsertEndChild(m_Document.NewDeclaration());
        m_Element = m_Document.NewElement(rootName);
        m_Document.InsertEndChild(m_Element);
    }
    catch (const std::bad_alloc&)
    {
        ClearDocument();
        m_Element = nullptr;
    }
}

CXmlDataObject::CXmlDataObject(const CXmlDataObject& source)
    : CXmlDocHolder(),
      CXmlBaseDataObject(nullptr, source.m_Mode, source.m_Context, source.m_Partial, &m_NameIndex)
{
    // A node-by-node copy, not a print and parse: tinyxml2 accepts documents
    // (text after the root, closed by a stray end tag) whose printed form it
    // will not parse again.
    if (source.m_Element == nullptr)
        return;
    try
    {
        m_Document.Clear();
        for (const tinyxml2::XMLNode* node = source.m_Document.FirstChild(); node != nullptr;
             node = node->NextSibling())
            m_Document.InsertEndChild(CloneXmlNode(*node, m_Document));
        m_Document.SetBOM(source.m_Document.HasBOM());
        m_Element = m_Document.FirstChildElement();
    }
    catch (const std::bad_alloc&)
    {
        ClearDocument();
        m_Element = nullptr;
    }
}

CXmlDataObject::~CXmlDataObject() = default;

bool CXmlDataObject::SaveToString(char*& text) const
{
    try
    {
        COwnedBufferPrinter printer;
        m_Document.Print(&printer);
        char* printed = printer.Detach();
        if (printed == nullptr)
            return false;
        text = printed;
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool CXmlDataObject::LoadFromString(const char* text, std::size_t length)
{
    ClearDocument();
    m_Element = nullptr;
    if (text == nullptr)
        return false;
    try
    {
        if (ParseXmlText(m_Document, text, length) != tinyxml2::XML_SUCCESS)
        {
            ClearDocument();
            return false;
        }
    }
    catch (const std::bad_alloc&)
    {
        ClearDocument();
        return false;
    }
    m_Element = m_Document.FirstChildElement();
    return m_Element != nullptr;
}

bool CXmlDataObject::LoadFile(const char* path)
{
    ClearDocument();
    m_Element = nullptr;
    // tinyxml2 sizes its buffer from the stream length, which a directory or a
    // device does not report sensibly.
    struct stat status;
    if (path == nullptr || ::stat(path, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    try
    {
        // Read here and parsed as a text is, so that large elements load in linear time.
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), std::fclose);
        if (file == nullptr)
            return false;
        std::string text;
        char buffer[65536];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
            text.append(buffer, read);
        if (std::ferror(file.get()) != 0 || ParseXmlText(m_Document, text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        {
            ClearDocument();
            return false;
        }
    }
    catch (const std::bad_alloc&)
    {
        ClearDocument();
        return false;
    }
    m_Element = m_Document.FirstChildElement();
    return m_Element != nullptr;
}

bool CXmlDataObject::SaveFile(const char* path)
{
    if (path == nullptr)
        return false;
    try
    {
        // Through the same printer as SaveToString, so a file keeps what a string keeps.
        COwnedBufferPrinter printer(false);
        m_Document.Print(&printer);
        const std::unique_ptr<char[]> text(printer.Detach());
        if (!text)
            return false;
        std::FILE* file = std::fopen(path, "wb");
        if (file == nullptr)
            return false;
        const std::size_t length = std::strlen(text.get());
        const bool written = std::fwrite(text.get(), 1, length, file) == length;
        return std::fclose(file) == 0 && written;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

} // namespace Corvel::Serialization
