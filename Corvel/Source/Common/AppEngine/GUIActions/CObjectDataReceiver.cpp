/*
 * Fills a model object from the clipboard in one of three ways chosen by the applicative type:
 * plain text, a file path, or the object's serialized content. SetObject must come before a load,
 * because it supplies both the target and the advertised type name. CanLoadData only probes the
 * clipboard, while LoadData opens a change scope and lets LoadInto pick the reader. Both test the
 * applicative type in the same order, so they agree on the format.
 */
#include "AppEngine/GUIActions/CObjectDataReceiver.h"

#include "AppEngine/GUIActions/CObjectChangeScope.h"
#include "AppEngine/GUIActions/CObjectDataProvider.h"
#include "DataModel/CDataModelPersistencyPolicy.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/ObjectMetadataHelpers.h"
#include "GUI/OSXPasteboardUtils.h"
#include "GUI/TTypeNameIterator.h"
#include "Serialization/IDeSerialize.h"

namespace Corvel::AppEngine::GUIActions
{

namespace IDs = DataModel::ModelInterfaceIDs;

namespace
{

// The object's value as the data model loads it, from "content".
class CObjectContentDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    explicit CObjectContentDeSerializer(Runtime::IDynamicObject& object) : m_Object(object) {}
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return DataModel::LoadObject(stream, "content", m_Object,
                                     DataModel::CDataModelPersistencyPolicy::GetDefault());
    }

private:
    Runtime::IDynamicObject& m_Object;
};

// A string interface wins over a parameter and takes the text as it stands. A parameter needs its
// own text converter: "0.5" is stored only if that converter accepts it, and otherwise the old
// value stays.
bool LoadText(System::IClipboard& clipboard, Runtime::IDynamicObject& object)
{
    char* read = nullptr;
    if (!GUI::ReadTextFromPasteboard(&clipboard, read) || read == nullptr)
        return false;
    const Core::CCharString text(read, true);
    if (auto* string = static_cast<IString*>(object.GetInterface(IDs::kString)))
    {
        string->SetValue(text.GetString());
        return true;
    }
    auto* param = static_cast<IParam*>(object.GetInterface(IDs::kParam));
    const DataModel::Objects::IParamValueToText* converter =
        param != nullptr ? param->GetInfo().GetValueToText() : nullptr;
    double value = 0.0;
    // A non-null converter also proves that param is non-null, which the SetValue below relies on.
    if (converter == nullptr || !converter->TextToValue(text.GetString(), value))
        return false;
    param->SetValue(value);
    return true;
}

// Only an object with a string interface can hold a path, so the clipboard is not read for other
// kinds.
bool LoadFilePath(System::IClipboard& clipboard, Runtime::IDynamicObject& object)
{
    auto* string = static_cast<IString*>(object.GetInterface(IDs::kString));
    char* read = nullptr;
    if (string == nullptr || !GUI::ReadFilePathFromPasteboard(&clipboard, read) || read == nullptr)
        return false;
    const Core::CCharString path(read, true);
    string->SetValue(path.GetString());
    return true;
}

} // namespace

Containers::IConstValueIterator<const char*>* CObjectDataReceiver::GetTypes()
{
    return GUI::NewTypeNameIterator(m_TypeName);
}

void CObjectDataReceiver::SetObject(Runtime::IDynamicObject* object)
{
    m_pObject = object;
    // The name is computed once, here, from the current applicative type. Set that type first: a
    // later SetApplicativeType does not refresh the name.
    m_TypeName[0] = ObjectData::GetTypeName(m_ApplicativeType, object);
}

void CObjectDataReceiver::ClearObject()
{
    m_pObject = nullptr;
}

// For text and paths this checks presence, not content. Text that a parameter's converter rejects
// still gives true here and false from LoadData.
bool CObjectDataReceiver::CanLoadData(System::IClipboard* clipboard)
{
    if (clipboard == nullptr)
        return false;
    if (m_ApplicativeType == ObjectData::kTextApplicativeType)
        return GUI::HasTextData(clipboard);
    if (m_ApplicativeType == ObjectData::kFilePathApplicativeType)
        return GUI::HasFileURLData(clipboard);
    ObjectData::CContextObjectClipboard objects(*clipboard, m_Context);
    return objects.HasData(ObjectData::GetDataType(m_pObject).GetString(),
                           ObjectData::ClipboardApplicativeType(m_ApplicativeType));
}

bool CObjectDataReceiver::LoadData(System::IClipboard* clipboard)
{
    if (m_pObject == nullptr || clipboard == nullptr)
        return false;
    // The scope must be a named local so that it spans the whole load and ends only after LoadInto
    // has returned.
    const CObjectChangeScope change(*m_pObject, m_pAliveParam);
    return LoadInto(*clipboard, *m_pObject);
}

bool CObjectDataReceiver::LoadInto(System::IClipboard& clipboard, Runtime::IDynamicObject& object)
{
    if (m_ApplicativeType == ObjectData::kTextApplicativeType)
        return LoadText(clipboard, object);
    if (m_ApplicativeType == ObjectData::kFilePathApplicativeType)
        return LoadFilePath(clipboard, object);
    ObjectData::CContextObjectClipboard objects(clipboard, m_Context);
    CObjectContentDeSerializer content(object);
    return objects.Paste(content, ObjectData::GetDataType(&object).GetString(),
                         ObjectData::ClipboardApplicativeType(m_ApplicativeType));
}

} // namespace Corvel::AppEngine::GUIActions
