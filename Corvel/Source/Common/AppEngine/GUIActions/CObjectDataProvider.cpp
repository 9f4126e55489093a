/*
 * Offers one model object to the clipboard under a single type name. SetObject fixes that name
 * from the applicative type and the object, GetTypes lists it, and SaveData checks a requested
 * type against it before writing. Text and file paths are written as plain pasteboard types; other
 * applicative types go out as serialized object data. The ObjectData helpers build the names and
 * attach the context.
 */
#include "AppEngine/GUIActions/CObjectDataProvider.h"

#include "AppEngine/FindTypedObject.h"
#include "DataModel/CDataModelPersistencyPolicy.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/ObjectMetadataHelpers.h"
#include "GUI/OSXPasteboardUtils.h"
#include "GUI/TTypeNameIterator.h"
#include "Serialization/ISerialize.h"

#include <memory>

namespace Corvel::AppEngine
{

namespace IDs = DataModel::ModelInterfaceIDs;

namespace
{

constexpr char kObjectDataTag[] = "{A94BDC9F-2AAA-4E3B-B357-9653AF2678CC}";

// The object's value as the data model saves it, under "content".
class CObjectContentSerializer : public virtual Serialization::ISerialize
{
public:
    // Keeps only a reference, so the object must outlive the serializer.
    explicit CObjectContentSerializer(const Runtime::IDynamicObject& object) : m_Object(object) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return DataModel::SaveObject(stream, "content", m_Object,
                                     DataModel::CDataModelPersistencyPolicy::GetDefault());
    }

private:
    const Runtime::IDynamicObject& m_Object;
};

// A string's value is preferred; otherwise a parameter's value is converted by its own
// value-to-text converter. An object with neither, or a parameter without a converter, gives false
// and writes nothing.
bool WriteObjectAsText(System::IClipboard* clipboard, Runtime::IDynamicObject& object)
{
    if (auto* text = static_cast<LookupKinds::IConstString*>(object.GetInterface(IDs::kConstString)))
        return GUI::WriteTextToPasteboard(clipboard, text->GetValue());
    auto* param = static_cast<LookupKinds::IConstParam*>(object.GetInterface(IDs::kConstParam));
    if (param == nullptr)
        return false;
    const DataModel::Objects::IParamValueToText* converter = param->GetInfo().GetValueToText();
    if (converter == nullptr)
        return false;
    char* written = nullptr;
    converter->ValueToText(written, param->GetValue());
    const Core::CCharString value(written, true);
    // The converter may leave the pointer null, which counts as failure.
    return written != nullptr && GUI::WriteTextToPasteboard(clipboard, value.GetString());
}

} // namespace

Containers::IConstValueIterator<const char*>* CObjectDataProvider::GetTypes()
{
    return GUI::NewTypeNameIterator(m_TypeName);
}

void CObjectDataProvider::SaveDataForType(System::IClipboard* clipboard, const char* type)
{
    SaveData(clipboard, type);
}

void CObjectDataProvider::SetObject(Runtime::IDynamicObject* object)
{
    m_pObject = object;
    // Computed here and not in SaveData, so the applicative type has to be set before the object.
    m_TypeName[0] = ObjectData::GetTypeName(m_ApplicativeType, object);
}

void CObjectDataProvider::ClearObject()
{
    // The type name stays, but SaveData refuses to write without an object.
    m_pObject = nullptr;
}

bool CObjectDataProvider::SaveData(System::IClipboard* clipboard, const char* type)
{
    // A null type matches whatever is held; any other must equal the stored name.
    if (m_pObject == nullptr || clipboard == nullptr || (type != nullptr && m_TypeName[0] != type))
        return false;
    if (m_ApplicativeType == ObjectData::kTextApplicativeType)
        return WriteObjectAsText(clipboard, *m_pObject);
    if (m_ApplicativeType == ObjectData::kFilePathApplicativeType)
    {
        auto* path = static_cast<LookupKinds::IConstString*>(m_pObject->GetInterface(IDs::kConstString));
        return path != nullptr && GUI::WriteFilePathToPasteboard(clipboard, path->GetValue());
    }
    ObjectData::CContextObjectClipboard objects(*clipboard, m_Context);
    // Data type and applicative type are passed separately here, whereas GetTypeName merges them
    // into one name.
    return objects.Copy(CObjectContentSerializer(*m_pObject), ObjectData::GetDataType(m_pObject).GetString(),
                        ObjectData::ClipboardApplicativeType(m_ApplicativeType));
}

namespace ObjectData
{

// Appends the object's type info to the tag, so different kinds of object get different data
// types. A null object, or one without type info, gives the tag alone.
Core::CCharString GetDataType(const Runtime::IDynamicObject* object)
{
    Core::CCharString type(kObjectDataTag);
    if (const char* kind = object != nullptr ? DataModel::GetObjectTypeInfo(*object) : nullptr)
        type.Append(kind);
    return type;
}

Core::CCharString GetTypeName(const Core::CCharString& applicativeType, const Runtime::IDynamicObject* object)
{
    if (applicativeType == kTextApplicativeType)
        return Core::CCharString(GUI::GetTextPasteboardType());
    if (applicativeType == kFilePathApplicativeType)
        return Core::CCharString(GUI::GetFileURLPasteboardType());
    return Serialization::CObjectClipboard::BuildPrivateTypeName(GetDataType(object).GetString(),
                                                                 applicativeType.GetString());
}

CContextObjectClipboard::CContextObjectClipboard(System::IClipboard& clipboard,
                                                 const Core::CCharString& context)
    : CObjectClipboard(clipboard)
{
    // With an empty context none is set on the base clipboard.
    if (context.IsEmpty())
        return;
    m_Context.SetValue("ApplicativeContext", context.GetString());
    // The base class gets the address of a member, so the values last as long as this clipboard
    // object does.
    SetContext(&m_Context);
}

} // namespace ObjectData

} // namespace Corvel::AppEngine
