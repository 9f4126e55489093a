#pragma once

namespace Corvel::Serialization {

class IDeSerialize;
class ISerialize;
class ITypeSerializable;

// Copy and paste of serialisable objects under private clipboard formats that carry
// an application type and an object type (a class or interface identifier).
class IObjectClipboard
{
public:
    virtual bool Clear() = 0;
    // Copy that also stores the object's class identifier, so that a receiver can
    // create an object of that class before pasting into it.
    virtual bool CopyTyped(const ITypeSerializable& object, const char* objectType, const char* applicationType) = 0;
    virtual bool Copy(const ISerialize& serializer, const char* objectType, const char* applicationType) = 0;
    // Either type may be null to accept any.
    virtual bool HasData(const char* objectType, const char* applicationType) = 0;
    virtual bool CanPasteAs(const char* wantedType, const char* applicationType) = 0;
    virtual bool Paste(IDeSerialize& deserializer, const char* objectType, const char* applicationType) = 0;
    // A new object of the stored class seen as the wanted interface, owned by the
    // caller; its data is then read with Paste.
    virtual void* CreateObjectForPaste(const char* wantedType, const char* applicationType) = 0;
    virtual ~IObjectClipboard() = default;
};

} // namespace Corvel::Serialization
