/*
 * Stores objects on the clipboard as XML text under a format name that encodes application and
 * object type, and finds them again by parsing the names of the available formats. Both copy calls
 * meet in CopyAs; only CopyTyped records the class identifier, which CreateObjectForPaste needs to
 * build an object. That call creates the object without reading its content, which Paste then
 * loads into a deserializer. The readers walk the formats in clipboard order and settle on the
 * first suitable entry.
 */
#include "DataModel/CObjectClipboard.h"

#include "Runtime/CObjectsFactory.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/ISerialize.h"
#include "Serialization/ITypeSerializable.h"

#include <cstring>
#include <memory>

namespace Corvel::Serialization {

namespace {

constexpr const char* kPrefix = "_FerrandAudio_-[";
// The characters of kPrefix without its terminating zero; both constants must change together.
constexpr std::size_t kPrefixLength = 16;
constexpr const char* kSeparator = "]-";
constexpr const char* kRootName = "ClipboardData";
constexpr const char* kDataTypeName = "DataType";
constexpr const char* kDataName = "Data";

// The two parts of a private format name; object points into the name.
struct CPrivateName
{
    // Not zero-terminated: the separator follows directly, so it may be read only up to
    // applicationLength.
    const char* application = nullptr;
    std::size_t applicationLength = 0;
    const char* object = nullptr;
};

// Splits at the first separator after the prefix. With "Host]-Preset" behind the prefix,
// application covers the 4 characters "Host" and object is "Preset". On failure, parsed is left as
// it was.
bool ParsePrivateName(const char* name, CPrivateName& parsed)
{
    if (name == nullptr || std::strncmp(name, kPrefix, kPrefixLength) != 0)
        return false;
    const char* application = name + kPrefixLength;
    const char* separator = std::strstr(application, kSeparator);
    if (separator == nullptr)
        return false;
    parsed.application = application;
    parsed.applicationLength = static_cast<std::size_t>(separator - application);
    parsed.object = separator + 2;
    return true;
}

// Null accepts every application. Otherwise the lengths must agree first, or "Host" would also
// match an entry of "Host2".
bool IsApplication(const CPrivateName& parsed, const char* applicationType)
{
    return applicationType == nullptr ||
           (std::strlen(applicationType) == parsed.applicationLength &&
            std::strncmp(parsed.application, applicationType, parsed.applicationLength) == 0);
}

// Parses the format and checks its application part; the object type may be any.
bool ParseEntry(const char* format, const char* applicationType, CPrivateName& parsed)
{
    return ParsePrivateName(format, parsed) && IsApplication(parsed, applicationType);
}

bool IsClassOf(const char* classID, const char* interfaceID)
{
    return Runtime::IsObjectRegistered(classID, interfaceID);
}

// With an object type, the entry matches when it stores that type or a class
// registered for it as an interface.
bool Matches(const char* format, const char* objectType, const char* applicationType)
{
    CPrivateName parsed;
    if (!ParseEntry(format, applicationType, parsed))
        return false;
    return objectType == nullptr || std::strcmp(parsed.object, objectType) == 0 || IsClassOf(parsed.object, objectType);
}

// Calls visit(format) for each format from the first until it returns true; false
// when none did or there is no format list.
template <class Visit>
bool VisitFormats(System::IClipboard& clipboard, Visit visit)
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(clipboard.GetFormats());
    if (formats == nullptr)
        return false;
    for (formats->First(); !formats->IsEnd(); formats->Next())
        if (visit(formats->GetCurrent()))
            return true;
    return false;
}

} // namespace

CObjectClipboard::CObjectClipboard(System::IClipboard& clipboard)
    : m_Clipboard(clipboard)
{
}

CObjectClipboard::~CObjectClipboard() = default;

void CObjectClipboard::SetContext(const Containers::INamedAttributes* context)
{
    m_pContext = context;
}

Core::CCharString CObjectClipboard::BuildPrivateTypeName(const char* objectType, const char* applicationType)
{
    Core::CCharString name(kPrefix);
    name.Append(applicationType != nullptr ? applicationType : "");
    name.Append(kSeparator);
    name.Append(objectType != nullptr ? objectType : "");
    return name;
}

bool CObjectClipboard::Clear()
{
    return m_Clipboard.Clear();
}

bool CObjectClipboard::CopyTyped(const ITypeSerializable& object, const char* objectType, const char* applicationType)
{
    return CopyAs(object, objectType, applicationType, object.GetTypeID());
}

bool CObjectClipboard::Copy(const ISerialize& serializer, const char* objectType, const char* applicationType)
{
    return CopyAs(serializer, objectType, applicationType, nullptr);
}

bool CObjectClipboard::CopyAs(const ISerialize& serializer, const char* objectType, const char* applicationType,
                              const char* dataType)
{
    // Application "a]-b" with object "c" would be parsed as "a" and "b]-c". The object type needs
    // no such check, because only the first separator counts.
    if (applicationType != nullptr && std::strstr(applicationType, kSeparator) != nullptr)
        return false;
    // Without an object type the entry is filed under the class identifier, or under an empty
    // object part when Copy gave none either.
    const Core::CCharString format =
        BuildPrivateTypeName(objectType != nullptr ? objectType : dataType, applicationType);

    CXmlDataObject document(kRootName, 0);
    document.SetContext(m_pContext);
    if (dataType != nullptr && !document.WriteString(kDataTypeName, dataType))
        return false;
    if (!document.WriteObject(kDataName, serializer))
        return false;
    char* text = nullptr;
    if (!document.SaveToString(text))
        return false;
    // The terminating zero is stored too. The limit keeps the cast to a 32-bit length from
    // overflowing.
    const std::size_t length = std::strlen(text) + 1;
    const bool stored = length <= 0x7fffffff &&
                        m_Clipboard.SetData(text, static_cast<std::int32_t>(length), format.GetString());
    delete[] text;
    return stored;
}

bool CObjectClipboard::HasData(const char* objectType, const char* applicationType)
{
    return VisitFormats(m_Clipboard,
                        [&](const char* format) { return Matches(format, objectType, applicationType); });
}

bool CObjectClipboard::LoadEntry(const char* format, CXmlDataObject& document)
{
    std::unique_ptr<Core::IConstBuffer> data(m_Clipboard.GetData(format));
    if (data == nullptr || data->GetData() == nullptr || data->GetSize() <= 0)
        return false;
    const auto* bytes = static_cast<const char*>(data->GetData());
    const auto size = static_cast<std::size_t>(data->GetSize());
    // The text ends at the first zero or, if there is none, at the buffer's size: 10 bytes holding
    // "<a/>", a zero and 5 more bytes give length 4. A plain strlen could run past an unterminated
    // buffer.
    const void* zero = std::memchr(bytes, 0, size);
    const std::size_t length = zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : size;
    if (length == 0)
        return false;
    document.SetContext(m_pContext);
    return document.LoadFromString(bytes, length);
}

bool CObjectClipboard::Paste(IDeSerialize& deserializer, const char* objectType, const char* applicationType)
{
    bool pasted = false;
    VisitFormats(m_Clipboard, [&](const char* format) {
        if (!Matches(format, objectType, applicationType))
            return false;
        CXmlDataObject document("Root", 0);
        pasted = LoadEntry(format, document) && document.ReadObject(kDataName, deserializer);
        // Ends the search even when loading failed, so later matching formats are not tried.
        return true;
    });
    return pasted;
}

bool CObjectClipboard::CanPasteAs(const char* wantedType, const char* applicationType)
{
    if (wantedType == nullptr)
        return false;
    bool canPaste = false;
    VisitFormats(m_Clipboard, [&](const char* format) {
        CPrivateName parsed;
        if (!ParseEntry(format, applicationType, parsed))
            return false;
        // A registered class in the format name settles the answer without loading the document.
        if (IsClassOf(parsed.object, wantedType))
        {
            canPaste = true;
            return true;
        }
        if (std::strcmp(parsed.object, wantedType) != 0)
            return false;
        // The entry is filed under the wanted type's own name, which needn't be a creatable class,
        // so the stored DataType has to name one registered for it.
        CXmlDataObject document("Root", 0);
        char* dataType = nullptr;
        canPaste = LoadEntry(format, document) && document.ReadString(kDataTypeName, dataType) &&
                   IsClassOf(dataType, wantedType);
        delete[] dataType;
        return true;
    });
    return canPaste;
}

void* CObjectClipboard::CreateObjectForPaste(const char* wantedType, const char* applicationType)
{
    if (wantedType == nullptr)
        return nullptr;
    void* object = nullptr;
    VisitFormats(m_Clipboard, [&](const char* format) {
        CPrivateName parsed;
        if (!ParseEntry(format, applicationType, parsed))
            return false;
        if (std::strcmp(parsed.object, wantedType) != 0 && !IsClassOf(parsed.object, wantedType))
            return false;
        CXmlDataObject document("Root", 0);
        char* dataType = nullptr;
        // The class to create comes from the document and not from the format name, which may hold
        // just an interface. The object stays null if the entry can't be loaded or its DataType
        // can't be read.
        if (LoadEntry(format, document) && document.ReadString(kDataTypeName, dataType))
            object = Runtime::CreateObject(dataType, wantedType);
        // Still null when nothing was read, which delete[] accepts.
        delete[] dataType;
        return true;
    });
    return object;
}

} // namespace Corvel::Serialization
