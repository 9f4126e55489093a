#pragma once

#include "Core/CCharString.h"
#include "DataModel/IObjectClipboard.h"
#include "System/IClipboard.h"

namespace Corvel::Containers {
class INamedAttributes;
}

namespace Corvel::Serialization {

class CXmlDataObject;

// Object copy and paste over a clipboard. An object travels as the text of an XML
// document (root "ClipboardData": an optional string "DataType", the class
// identifier, and the object value "Data") under the private format
// "_FerrandAudio_-[" application type "]-" object type. Clipboard data is outside
// input: anything that does not parse is refused.
class CObjectClipboard : public virtual IObjectClipboard
{
public:
    // The clipboard is borrowed.
    explicit CObjectClipboard(System::IClipboard& clipboard);
    CObjectClipboard(const CObjectClipboard&) = delete;
    CObjectClipboard& operator=(const CObjectClipboard&) = delete;

    bool Clear() override;
    bool CopyTyped(const ITypeSerializable& object, const char* objectType, const char* applicationType) override;
    // False when the application type holds the separator "]-", which would make
    // the name read back differently.
    bool Copy(const ISerialize& serializer, const char* objectType, const char* applicationType) override;
    bool HasData(const char* objectType, const char* applicationType) override;
    bool CanPasteAs(const char* wantedType, const char* applicationType) override;
    bool Paste(IDeSerialize& deserializer, const char* objectType, const char* applicationType) override;
    void* CreateObjectForPaste(const char* wantedType, const char* applicationType) override;
    ~CObjectClipboard() override;

    // Handed to the documents and through them to nested deserializers; borrowed.
    void SetContext(const Containers::INamedAttributes* context);

    // Null types count as empty texts.
    static Core::CCharString BuildPrivateTypeName(const char* objectType, const char* applicationType);

private:
    bool CopyAs(const ISerialize& serializer, const char* objectType, const char* applicationType, const char* dataType);
    // Loads the format's data into the document; false when there is none or it
    // is not an XML document.
    bool LoadEntry(const char* format, CXmlDataObject& document);

    System::IClipboard& m_Clipboard;
    const Containers::INamedAttributes* m_pContext = nullptr;
};

} // namespace Corvel::Serialization
