/*
 * Keeps named values on one tinyxml2 element, numbers as text and binary data as Base64. Reads
 * find the attribute or child element for a name, then parse or copy its text. Scalar, string and
 * binary writes meet in one routine that checks the name, removes the value found under it and
 * appends the new one; an object gets a child element and a nested stream sharing mode, context,
 * partial flag and index. The optional name index has to follow the document, so removals are
 * reported before nodes are deleted and new children after they are linked.
 */
#include "Serialization/CXmlBaseDataObject.h"

#include "Core/Base64.h"
#include "Serialization/CXmlNameIndex.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/ISerialize.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace Corvel::Serialization {

namespace {

// WriteInt32 of 5 under the name N gives an attribute N in mode 0, an element N in mode 1, and in
// mode 2 an INTEGER element whose name attribute is N.
constexpr int32_t kAttributeMode = 0;
constexpr int32_t kNamedElementMode = 1;
constexpr int32_t kTypedElementMode = 2;

// tinyxml2 refuses to parse elements nested deeper than this (the root counts as
// depth 1), so a deeper write would save a document that can never be loaded.
constexpr int kMaxLoadableDepth = TINYXML2_MAX_ELEMENT_DEPTH - 2;

// Enough for "%.20g" of any double and for any 64-bit integer.
constexpr int kNumberTextSize = 40;

// Takes an unsigned char because the bytes of multi-byte UTF-8 characters, 0x80 and up, count as
// name characters; as a signed char they would compare as negative.
bool IsNameStartChar(unsigned char c)
{
    return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool IsNameChar(unsigned char c)
{
    return IsNameStartChar(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// The names tinyxml2 itself parses back; anything else would be printed into a
// document that no longer loads.
bool IsXmlName(const char* name)
{
    // An empty name fails here too, since its terminator is no start character. "_2nd" passes,
    // "2nd" does not.
    if (name == nullptr || !IsNameStartChar(static_cast<unsigned char>(name[0])))
        return false;
    for (const char* c = name + 1; *c != '\0'; ++c)
    {
        if (!IsNameChar(static_cast<unsigned char>(*c)))
            return false;
    }
    return true;
}

// The mode arrives as a plain integer, so a value outside these three makes lookups and writes
// fail instead of falling into one of the layouts.
bool IsKnownMode(int32_t mode)
{
    return mode == kAttributeMode || mode == kNamedElementMode || mode == kTypedElementMode;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The whole text must be one number of the type, optionally surrounded by white
// space; text that only starts with a number, or overflows the type, is not one.
template <typename T>
bool ParseWholeNumber(const char* text, T& value)
{
    const char* first = text;
    const char* last = text + std::strlen(text);
    while (first < last && IsSpace(*first))
        ++first;
    while (last > first && IsSpace(last[-1]))
        --last;
    // from_chars accepts no leading plus, so "+5" is parsed from the 5. In "+-5" the plus is kept,
    // which makes the parse fail rather than yield -5.
    if (first < last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    T parsed{};
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>)
        result = std::from_chars(first, last, parsed, std::chars_format::general);
    else
        result = std::from_chars(first, last, parsed, 10);
    // For "12abc" the parse stops at the a, short of last; for "2147483648" as int32_t it reports
    // an error code. The caller's value is assigned only after this check, so a failed read leaves
    // it unchanged.
    if (first == last || result.ec != std::errc() || result.ptr != last)
        return false;
    value = parsed;
    return true;
}

bool ParseWholeBool(const char* text, bool& value)
{
    // Goes through an integer, so " 1 " and "+1" are true and "0" is false, while "2" and "true"
    // are rejected.
    int64_t number = 0;
    if (!ParseWholeNumber(text, number) || (number != 0 && number != 1))
        return false;
    value = number == 1;
    return true;
}

template <typename T>
bool ParseValue(const char* text, T& value)
{
    // bool needs its own branch because from_chars has no overload for it.
    if constexpr (std::is_same_v<T, bool>)
        return ParseWholeBool(text, value);
    else
        return ParseWholeNumber(text, value);
}

// Integers in plain decimal; floats widened to double and printed as "%.11g",
// doubles as "%.20g": the digits the type always holds exactly plus five, which
// reads back to the same binary value. to_chars is locale-independent.
bool FormatInteger(int64_t value, char (&text)[kNumberTextSize])
{
    // to_chars writes no terminator, so one byte of the buffer is held back for it.
    const std::to_chars_result result = std::to_chars(text, text + kNumberTextSize - 1, value);
    if (result.ec != std::errc())
        return false;
    *result.ptr = '\0';
    return true;
}

// A float 0.1 arrives widened as 0.100000001490116 and, with precision 11, becomes
// "0.10000000149", which parses back to the same float.
bool FormatReal(double value, int precision, char (&text)[kNumberTextSize])
{
    const std::to_chars_result result = std::to_chars(
        text, text + kNumberTextSize - 1, value, std::chars_format::general, precision);
    if (result.ec != std::errc())
        return false;
    *result.ptr = '\0';
    return true;
}

// Counts the element itself and its element ancestors. The walk ends at the document node, which
// is not an element, so a root gives 1 and its child 2; null gives 0.
int ElementDepth(const tinyxml2::XMLElement* element)
{
    int depth = 0;
    for (const tinyxml2::XMLNode* node = element; node != nullptr && node->ToElement() != nullptr;
         node = node->Parent())
        ++depth;
    return depth;
}

// Returns a new[] copy including the terminator, or null when memory runs out, so callers test the
// result instead of catching an exception.
char* CopyText(const char* text)
{
    const std::size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}

} // namespace

CXmlBaseDataObject::CXmlBaseDataObject(tinyxml2::XMLElement* element, int32_t mode,
                                       const Containers::INamedAttributes* context, bool partial)
    : CXmlBaseDataObject(element, mode, context, partial, nullptr)
{
}

CXmlBaseDataObject::CXmlBaseDataObject(tinyxml2::XMLElement* element, int32_t mode,
                                       const Containers::INamedAttributes* context, bool partial,
                                       CXmlNameIndex* index)
    : m_Element(element), m_Mode(mode), m_Context(context), m_Partial(partial), m_Index(index)
{
}

CXmlBaseDataObject::~CXmlBaseDataObject() = default;

bool CXmlBaseDataObject::IsPartial() const
{
    return m_Partial;
}

const Containers::INamedAttributes* CXmlBaseDataObject::GetContext() const
{
    return m_Context;
}

void CXmlBaseDataObject::SetContext(const Containers::INamedAttributes* context)
{
    m_Context = context;
}

// Common gate of lookups and writes. The element can be null, for instance in a document object
// whose load failed, and every named operation then returns false or null instead of dereferencing
// it.
bool CXmlBaseDataObject::IsUsable(const char* name) const
{
    return m_Element != nullptr && name != nullptr && IsKnownMode(m_Mode);
}

// Mode 0 is served by tag name as well, because nested objects are child elements there even
// though plain values are attributes.
tinyxml2::XMLElement* CXmlBaseDataObject::FindValueChild(const char* name) const
{
    if (!IsUsable(name))
        return nullptr;
    if (m_Index != nullptr)
    {
        return m_Mode != kTypedElementMode ? m_Index->FindChildByTag(m_Element, name)
                                           : m_Index->FindChildByNameAttribute(m_Element, name);
    }
    if (m_Mode != kTypedElementMode)
        return m_Element->FirstChildElement(name);
    for (tinyxml2::XMLElement* child = m_Element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        // Only the name attribute decides; the type tag is not compared. A value written as
        // INTEGER64 can therefore be read with ReadInt32 if it fits, or with ReadString.
        const char* childName = child->Attribute("name");
        if (childName != nullptr && std::strcmp(childName, name) == 0)
            return child;
    }
    return nullptr;
}

// Mode 0 only; the caller has checked that the stream is usable.
const char* CXmlBaseDataObject::FindAttributeText(const char* name) const
{
    if (m_Index == nullptr)
        return m_Element->Attribute(name);
    const tinyxml2::XMLAttribute* attribute = m_Index->FindAttribute(m_Element, name);
    return attribute != nullptr ? attribute->Value() : nullptr;
}

const char* CXmlBaseDataObject::FindValueText(const char* name) const
{
    if (!IsUsable(name))
        return nullptr;
    // In mode 0 only an attribute supplies text, so a nested object of that name yields null here
    // although HasValue reports it.
    if (m_Mode == kAttributeMode)
        return FindAttributeText(name);
    const tinyxml2::XMLElement* child = FindValueChild(name);
    return child != nullptr ? child->GetText() : nullptr;
}

// The text of a binary value; an element with no content at all is empty data
// (an empty text node does not survive printing and parsing). Anything else
// without text, such as a nested object, is not binary data.
const char* CXmlBaseDataObject::FindBinaryText(const char* name, bool& isBinary) const
{
    const char* text = FindValueText(name);
    isBinary = text != nullptr;
    // Null text is ambiguous for an element: it may be empty or hold a nested object. Having no
    // child node at all singles out the empty one.
    if (text == nullptr && m_Mode != kAttributeMode)
    {
        const tinyxml2::XMLElement* child = FindValueChild(name);
        if (child != nullptr && child->FirstChild() == nullptr)
        {
            isBinary = true;
            text = "";
        }
    }
    return text;
}

bool CXmlBaseDataObject::HasValue(const char* name) const
{
    if (!IsUsable(name))
        return false;
    if (m_Mode == kAttributeMode && FindAttributeText(name) != nullptr)
        return true;
    return FindValueChild(name) != nullptr;
}

// Shared by the bool, integer and floating-point readers. A missing name and text that does not
// parse both return false with value untouched.
template <typename T>
bool CXmlBaseDataObject::ReadNumber(const char* name, T& value) const
{
    const char* text = FindValueText(name);
    return text != nullptr && ParseValue(text, value);
}

bool CXmlBaseDataObject::ReadBool(const char* name, bool& value) const
{
    return ReadNumber(name, value);
}

bool CXmlBaseDataObject::ReadInt32(const char* name, int32_t& value) const
{
    return ReadNumber(name, value);
}

bool CXmlBaseDataObject::ReadInt64(const char* name, int64_t& value) const
{
    return ReadNumber(name, value);
}

bool CXmlBaseDataObject::ReadFloat(const char* name, float& value) const
{
    return ReadNumber(name, value);
}

bool CXmlBaseDataObject::ReadDouble(const char* name, double& value) const
{
    return ReadNumber(name, value);
}

bool CXmlBaseDataObject::ReadString(const char* name, char*& value) const
{
    // Existence is tested separately from text, because an element without text has to read as an
    // empty string while a missing name has to fail.
    if (!HasValue(name))
        return false;
    const char* text = FindValueText(name);
    char* copy = CopyText(text != nullptr ? text : "");
    if (copy == nullptr)
        return false;
    // The caller receives the new[] copy and has to release it with delete[]; on failure value
    // keeps what it had.
    value = copy;
    return true;
}

bool CXmlBaseDataObject::ReadData(const char* name, void*& data, int32_t& size) const
{
    uint64_t size64 = 0;
    // A missing name leaves data and size as they were. A value that exists but cannot be decoded
    // sets data to null and size to 0.
    if (!HasValue(name))
        return false;
    if (!ReadData64(name, data, size64))
    {
        size = 0;
        return false;
    }
    // The 32-bit size cannot express this length, so the decoded block is released here, as the
    // caller gets no pointer to it.
    if (size64 > static_cast<uint64_t>(INT32_MAX))
    {
        delete[] static_cast<char*>(data);
        data = nullptr;
        size = 0;
        return false;
    }
    size = static_cast<int32_t>(size64);
    return true;
}

bool CXmlBaseDataObject::ReadData64(const char* name, void*& data, uint64_t& size) const
{
    if (!HasValue(name))
        return false;
    bool isBinary = false;
    const char* text = FindBinaryText(name, isBinary);
    uint64_t decodedSize = 0;
    char* decoded = isBinary ? Core::Base64Decode(text, decodedSize) : nullptr;
    if (decoded == nullptr)
    {
        data = nullptr;
        size = 0;
        return false;
    }
    // Ownership of the decoded array passes to the caller.
    data = decoded;
    size = decodedSize;
    return true;
}

bool CXmlBaseDataObject::ReadBuffer(const char* name, void* buffer, uint64_t& size) const
{
    if (!HasValue(name))
        return false;
    bool isBinary = false;
    const char* text = FindBinaryText(name, isBinary);
    const std::size_t length = isBinary ? std::strlen(text) : 0;
    const uint64_t needed = isBinary ? Core::Base64DecodedSize(text, length) : 0;
    // Only a malformed text of some length decodes to nothing.
    if (!isBinary || (length > 0 && needed == 0))
    {
        size = 0;
        return false;
    }
    // A null buffer asks for the size only. For the text "AQID" size becomes 3 and the call
    // succeeds, so the caller can allocate and call again.
    if (buffer == nullptr)
    {
        size = needed;
        return true;
    }
    // On entry size is the buffer's capacity. With capacity 2 and 3 bytes needed, nothing is
    // copied, size becomes 3 and the call returns false.
    if (size < needed)
    {
        size = needed;
        return false;
    }
    // Empty data skips the decoder and succeeds with size 0.
    size = length > 0 ? Core::Base64DecodeInto(buffer, text) : 0;
    return true;
}

bool CXmlBaseDataObject::ReadObject(const char* name, IDeSerialize& deserializer) const
{
    tinyxml2::XMLElement* child = FindValueChild(name);
    if (child == nullptr)
        return false;
    // The nested stream lives only for this call, so the deserializer must not keep a reference to
    // it.
    const CXmlBaseDataObject nested(child, m_Mode, m_Context, m_Partial, m_Index);
    return deserializer.DeSerialize(nested);
}

// Checked before anything is removed, so a refused name leaves the existing value in place.
bool CXmlBaseDataObject::CanWrite(const char* name) const
{
    if (!IsUsable(name) || m_Element->GetDocument() == nullptr)
        return false;
    // Typed elements carry the name as an attribute value, which any text can be.
    return m_Mode == kTypedElementMode || IsXmlName(name);
}

bool CXmlBaseDataObject::StoreText(const char* name, const char* typeTag, const char* text)
{
    if (!CanWrite(name))
        return false;
    try
    {
        // Removing first also clears a nested object of this name in mode 0, where an attribute
        // and a child element could otherwise both answer to it. A rewritten value moves to the
        // end of its siblings.
        Remove(name);
        if (m_Mode == kAttributeMode)
        {
            if (m_Index != nullptr)
                m_Index->AppendAttribute(m_Element, name, text);
            else
                m_Element->SetAttribute(name, text);
            return true;
        }
        tinyxml2::XMLDocument* document = m_Element->GetDocument();
        tinyxml2::XMLElement* child =
            document->NewElement(m_Mode == kTypedElementMode ? typeTag : name);
        if (m_Mode == kTypedElementMode)
            child->SetAttribute("name", name);
        child->InsertEndChild(document->NewText(text));
        m_Element->InsertEndChild(child);
        // Reported once the child is linked and, in mode 2, already has the name attribute by
        // which it is looked up.
        if (m_Index != nullptr)
            m_Index->ChildAppended(m_Element, child);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool CXmlBaseDataObject::WriteBool(const char* name, const bool& value)
{
    return StoreText(name, "BOOL", value ? "1" : "0");
}

bool CXmlBaseDataObject::WriteInt32(const char* name, const int32_t& value)
{
    char text[kNumberTextSize];
    return FormatInteger(value, text) && StoreText(name, "INTEGER", text);
}

bool CXmlBaseDataObject::WriteInt64(const char* name, const int64_t& value)
{
    char text[kNumberTextSize];
    return FormatInteger(value, text) && StoreText(name, "INTEGER64", text);
}

bool CXmlBaseDataObject::WriteFloat(const char* name, const float& value)
{
    char text[kNumberTextSize];
    return FormatReal(static_cast<double>(value), 11, text) && StoreText(name, "FLOAT", text);
}

bool CXmlBaseDataObject::WriteDouble(const char* name, const double& value)
{
    char text[kNumberTextSize];
    return FormatReal(value, 20, text) && StoreText(name, "DOUBLE", text);
}

bool CXmlBaseDataObject::WriteString(const char* name, const char* text)
{
    if (text == nullptr)
        return false;
    return StoreText(name, "STRING", text);
}

bool CXmlBaseDataObject::WriteData(const char* name, const void* data, uint64_t size)
{
    // Null data is accepted with size 0, which stores empty data. The name is checked here as well
    // as in StoreText so that a refused write does not pay for the encoding.
    if ((data == nullptr && size != 0) || !CanWrite(name))
        return false;
    char* text = Core::Base64Encode(data, size);
    if (text == nullptr)
        return false;
    const bool stored = StoreText(name, "DATA", text);
    delete[] text;
    return stored;
}

bool CXmlBaseDataObject::WriteObject(const char* name, const ISerialize& serializer)
{
    // The child would sit one level below this element, so an element already at the limit takes
    // no further object.
    if (!CanWrite(name) || ElementDepth(m_Element) >= kMaxLoadableDepth)
        return false;
    tinyxml2::XMLElement* child = nullptr;
    try
    {
        Remove(name);
        tinyxml2::XMLDocument* document = m_Element->GetDocument();
        child = document->NewElement(m_Mode == kTypedElementMode ? "OBJECT" : name);
        if (m_Mode == kTypedElementMode)
            child->SetAttribute("name", name);
        // The child is linked before the serializer runs, because nested WriteObject calls measure
        // their depth through the parent chain.
        m_Element->InsertEndChild(child);
        if (m_Index != nullptr)
            m_Index->ChildAppended(m_Element, child);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    CXmlBaseDataObject nested(child, m_Mode, m_Context, m_Partial, m_Index);
    return serializer.Serialize(nested);
}

// Succeeds when the name is absent; false means only that the stream, its mode or the name is
// unusable.
bool CXmlBaseDataObject::Remove(const char* name)
{
    if (!IsUsable(name))
        return false;
    // With an index, an absent attribute costs no walk.
    if (m_Mode == kAttributeMode && (m_Index == nullptr || FindAttributeText(name) != nullptr))
    {
        if (m_Index != nullptr)
            m_Index->AttributeRemoving(m_Element, name);
        m_Element->DeleteAttribute(name);
    }
    // Runs in every mode, since in mode 0 the name may belong to a nested object instead of an
    // attribute.
    if (tinyxml2::XMLElement* child = FindValueChild(name))
    {
        // The index is told while the child still exists, as DeleteChild frees the node.
        if (m_Index != nullptr)
            m_Index->ChildRemoving(m_Element, child);
        m_Element->DeleteChild(child);
    }
    return true;
}

void CXmlBaseDataObject::Clear()
{
    if (m_Element == nullptr || !IsKnownMode(m_Mode))
        return;
    // Attributes are values only in mode 0. In mode 2 the element's own name attribute is how its
    // parent finds it, so it has to survive a clear.
    if (m_Mode == kAttributeMode)
    {
        if (m_Index != nullptr)
            m_Index->AttributesClearing(m_Element);
        // Taking the first attribute each time means DeleteAttribute finds its match at the head
        // of the list, without a walk.
        while (const tinyxml2::XMLAttribute* attribute = m_Element->FirstAttribute())
            m_Element->DeleteAttribute(attribute->Name());
    }
    if (m_Index != nullptr)
        m_Index->ChildrenClearing(m_Element);
    m_Element->DeleteChildren();
}

} // namespace Corvel::Serialization
