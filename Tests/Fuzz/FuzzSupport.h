#pragma once

// Shared by the fuzz targets: cutting the input into choices and texts, loading
// it as a document, walking what a document holds, and the checks that turn a
// broken promise into a crash the fuzzer records.

#include "Serialization/CXmlDataObject.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/ISerialize.h"
#include "Tests/Serialization/CallbackSerializers.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace Corvel::Fuzz {

// A promise of the code under test that the input broke: a finding.
inline void Check(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// Two texts that must be equal; both are shown when they are not.
inline void CheckSame(const std::string& expected, const std::string& actual, const char* what)
{
    if (expected != actual)
        std::fprintf(stderr, "expected: %s\nactual:   %s\n", expected.c_str(), actual.c_str());
    Check(expected == actual, what);
}

// For loaders that read files only: the input written afresh to this process's own file
// ending in the name, and that file's path; empty when the file cannot be written.
inline std::string WriteInputFile(const char* name, const std::uint8_t* data, std::size_t size)
{
    const std::string path = "/tmp/corvel-fuzz-" + std::to_string(getpid()) + "-" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return {};
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    return path;
}

// Takes choices from the front of the input; what is left is the payload.
class CInput
{
public:
    CInput(const std::uint8_t* data, std::size_t size) : m_pData(data), m_Size(size) {}

    std::uint8_t Byte()
    {
        if (m_Position >= m_Size)
            return 0;
        return m_pData[m_Position++];
    }
    std::string Rest()
    {
        std::string text(reinterpret_cast<const char*>(m_pData) + m_Position, m_Size - m_Position);
        m_Position = m_Size;
        return text;
    }
    bool Empty() const { return m_Position >= m_Size; }

private:
    const std::uint8_t* m_pData;
    std::size_t m_Size;
    std::size_t m_Position = 0;
};

// The input of a document target: one byte of choices, then the text of a document,
// loaded with the value layout named by the two choice bits from modeShift (3 reads
// as 0). Targets give up on text that is no document.
struct CDocumentInput
{
    CDocumentInput(const std::uint8_t* data, std::size_t size, const char* root, int modeShift)
        : input(data, size)
        , choice(input.Byte())
        , mode(((choice >> modeShift) & 3) % 3)
        , text(input.Rest())
        , document(root, mode)
        , loaded(document.LoadFromString(text.data(), text.size()))
    {
    }

    CInput input;
    const std::uint8_t choice;
    const std::int32_t mode;
    const std::string text;
    Serialization::CXmlDataObject document;
    const bool loaded;
};

// The pieces of the text between separator characters (empty ones kept).
inline std::vector<std::string> Split(const std::string& text, char separator, std::size_t maxPieces)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (pieces.size() + 1 < maxPieces)
    {
        const std::size_t end = text.find(separator, start);
        if (end == std::string::npos)
            break;
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// A C string of the text up to its first NUL.
inline std::string CText(const std::string& text)
{
    return std::string(text.c_str());
}

inline std::string SaveText(const Serialization::CXmlDataObject& document)
{
    char* text = nullptr;
    std::string result;
    if (document.SaveToString(text) && text != nullptr)
        result = text;
    delete[] text;
    return result;
}

// The compact text of what the serializer writes into a fresh document; empty when it fails.
inline std::string WriteDocument(const Serialization::ISerialize& source, std::int32_t mode, bool* written = nullptr)
{
    Serialization::CXmlDataObject document("state", mode);
    const bool ok = source.Serialize(document);
    if (written != nullptr)
        *written = ok;
    return SaveText(document);
}

namespace Detail {

inline std::string Canonical(const tinyxml2::XMLElement& element)
{
    std::vector<std::string> attributes;
    for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next())
        attributes.push_back(std::string(a->Name()) + "=\"" + a->Value() + "\"");
    std::sort(attributes.begin(), attributes.end());
    std::vector<std::string> children;
    for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        children.push_back(Canonical(*child));
    std::sort(children.begin(), children.end());
    std::string result = std::string("<") + element.Name();
    for (const std::string& attribute : attributes)
        result += " " + attribute;
    result += ">";
    for (const std::string& child : children)
        result += child;
    if (element.GetText() != nullptr)
        result += element.GetText();
    return result + "</" + element.Name() + ">";
}

} // namespace Detail

// The document with attributes and child elements in name order, for stores whose
// order of values is not part of their form (a memory object's "data").
inline std::string CanonicalXml(const std::string& text)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS || document.RootElement() == nullptr)
        return text;
    return Detail::Canonical(*document.RootElement());
}

// Every name the text shows as an element, an attribute or a name="..." value,
// so that a walk asks a stream for what it really holds (plus a few usual names).
inline std::vector<std::string> NamesInDocument(const std::string& text, std::size_t maxNames = 48)
{
    std::set<std::string> names{"value", "type", "isNull", "content", "ids", "data", "idCount", "id0"};
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS)
    {
        std::vector<const tinyxml2::XMLElement*> pending{document.RootElement()};
        while (!pending.empty() && names.size() < maxNames)
        {
            const tinyxml2::XMLElement* element = pending.back();
            pending.pop_back();
            if (element == nullptr)
                continue;
            names.insert(element->Name());
            for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
            {
                names.insert(a->Name());
                if (std::strcmp(a->Name(), "name") == 0)
                    names.insert(a->Value());
            }
            for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
                 child = child->NextSiblingElement())
                pending.push_back(child);
        }
    }
    return {names.begin(), names.end()};
}

// Reads every name with every typed read, and nested objects to a bounded depth.
inline void Walk(const Serialization::IReadDataStream& stream, const std::vector<std::string>& names, int depth)
{
    for (const std::string& entry : names)
    {
        const char* name = entry.c_str();
        bool b = false;
        std::int32_t i32 = 0;
        std::int64_t i64 = 0;
        float f = 0;
        double d = 0;
        stream.ReadBool(name, b);
        stream.ReadInt32(name, i32);
        stream.ReadInt64(name, i64);
        stream.ReadFloat(name, f);
        stream.ReadDouble(name, d);
        char* text = nullptr;
        if (stream.ReadString(name, text))
            delete[] text;
        void* data = nullptr;
        std::int32_t size32 = 0;
        if (stream.ReadData(name, data, size32))
            delete[] static_cast<char*>(data);
        data = nullptr;
        std::uint64_t size64 = 0;
        if (stream.ReadData64(name, data, size64))
            delete[] static_cast<char*>(data);
        std::uint64_t needed = 0;
        if (stream.ReadBuffer(name, nullptr, needed) && needed > 0 && needed < (1u << 20))
        {
            std::vector<char> buffer(needed);
            std::uint64_t size = needed;
            Check(stream.ReadBuffer(name, buffer.data(), size) && size == needed,
                  "a buffer of the size asked for takes the value");
        }
        if (depth > 0)
        {
            Test::CReadWith nested([&](const Serialization::IReadDataStream& inner) {
                Walk(inner, names, depth - 1);
                return true;
            });
            stream.ReadObject(name, nested);
        }
    }
}

// Bitwise equal, or both NaN.
inline bool SameNumber(double a, double b)
{
    return (a != a && b != b) || std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace Corvel::Fuzz
