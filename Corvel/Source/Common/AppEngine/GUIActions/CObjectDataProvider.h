#pragma once

#include "Core/CCharString.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CObjectClipboard.h"
#include "DataModel/IDisconnect.h"
#include "GUI/IClipboardDataProvider.h"
#include "Runtime/IDynamicObject.h"

#include <array>

namespace Corvel::AppEngine
{

// Puts one model object's data on a clipboard under one type name: plain text for the
// applicative type "system::text", a file URL for "system::filepath", otherwise the
// object's value under a private type of the applicative type and the object's kind.
class CObjectDataProvider : public virtual GUI::IClipboardDataProvider, public virtual Core::IDisconnect
{
public:
    Containers::IConstValueIterator<const char*>* GetTypes() override;
    void SaveDataForType(System::IClipboard* clipboard, const char* type) override;
    ~CObjectDataProvider() override = default;
    // The object is not owned; the type name follows it.
    virtual void SetObject(Runtime::IDynamicObject* object);
    virtual void ClearObject();
    void Disconnect() override { ClearObject(); }

    void SetApplicativeType(const char* type) { m_ApplicativeType = type; }
    void SetContext(const char* context) { m_Context = context; }
    const char* GetTypeName() const { return m_TypeName[0].GetString(); }

    // False when nothing was written: no object, another type asked for, or an object
    // that the applicative type cannot express. A null type asks for the type name.
    bool SaveData(System::IClipboard* clipboard, const char* type);

private:
    Core::CCharString m_Context;
    Core::CCharString m_ApplicativeType;
    Runtime::IDynamicObject* m_pObject = nullptr; // not owned
    // The one type name, kept where the types iterator can walk it.
    std::array<Core::CCharString, 1> m_TypeName;
};

namespace ObjectData
{

inline constexpr char kTextApplicativeType[] = "system::text";
inline constexpr char kFilePathApplicativeType[] = "system::filepath";

// The object data tag followed by the object's kind text (none for a null object or
// one without a kind).
Core::CCharString GetDataType(const Runtime::IDynamicObject* object);
// The clipboard type under which the object's data travels for the applicative type.
Core::CCharString GetTypeName(const Core::CCharString& applicativeType,
                              const Runtime::IDynamicObject* object);
// The applicative type as the object clipboard takes it: none when empty.
inline const char* ClipboardApplicativeType(const Core::CCharString& applicativeType)
{
    return applicativeType.IsEmpty() ? nullptr : applicativeType.GetString();
}

// An object clipboard whose documents carry the applicative context, when there is one.
class CContextObjectClipboard : public Serialization::CObjectClipboard
{
public:
    CContextObjectClipboard(System::IClipboard& clipboard, const Core::CCharString& context);

private:
    Containers::CNamedAttributes m_Context;
};

} // namespace ObjectData

} // namespace Corvel::AppEngine
