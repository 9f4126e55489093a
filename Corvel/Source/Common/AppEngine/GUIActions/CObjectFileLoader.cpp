/*
 * Loads a model object from a file and writes one back. Loading tries the path-as-text case, then
 * the object's own file loader, then an XML document whose tags are compared with the expected
 * type and kind before its content is read. Saving mirrors this: the object's own saver first,
 * then a document with the same tag names and a "content" entry. An optional applicative context
 * is attached to the document before either is used.
 */
#include "AppEngine/GUIActions/CObjectFileLoader.h"

#include "AppEngine/GUIActions/CObjectChangeScope.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CDataModelPersistencyPolicy.h"
#include "DataModel/IFileLoader.h"
#include "DataModel/IFileSaver.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/ObjectMetadataHelpers.h"
#include "Serialization/CXmlDataObject.h"

#include <new>

namespace Corvel::AppEngine::GUIActions
{

namespace IDs = DataModel::ModelInterfaceIDs;

namespace
{

constexpr char kFilePathType[] = "system::filepath";

// The stream's applicative context, when there is one to give.
void SetApplicativeContext(Serialization::CXmlDataObject& document, Containers::CNamedAttributes& context,
                           const Core::CCharString& name)
{
    if (name.IsEmpty())
        return;
    // The document is handed the address of the caller's attribute set, so the caller keeps that
    // set in its own frame through the load or save.
    context.SetValue("ApplicativeContext", name.GetString());
    document.SetContext(&context);
}

// A tag present in the file must equal the expected one, when there is one to expect.
bool TagMatches(const Serialization::CXmlDataObject& document, const char* name, const char* expected)
{
    if (expected == nullptr || expected[0] == '\0')
        return true;
    char* stored = nullptr;
    // A missing tag is accepted and only a differing one is refused. With "a" expected, a file
    // without the tag passes and a file holding "b" fails.
    if (!document.ReadString(name, stored))
        return true;
    const Core::CCharString tag(stored, true);
    return tag == expected;
}

} // namespace

void CObjectFileLoader::Disconnect()
{
    m_pTarget = nullptr;
    m_pAliveParam = nullptr;
}

bool CObjectFileLoader::LoadFromFile(const char* path)
{
    if (m_pTarget == nullptr)
        return false;
    const CObjectChangeScope change(*m_pTarget, m_pAliveParam);
    bool loaded = false;
    auto* text = static_cast<IString*>(m_pTarget->GetInterface(IDs::kString));
    auto* loader = static_cast<DataModel::IFileLoader*>(m_pTarget->GetInterface(IDs::kFileLoader));
    // Both conditions are needed: a target without a string interface falls through to the file
    // loaders even for this type.
    if (m_ApplicativeType == kFilePathType && text != nullptr)
    {
        text->SetValue(path != nullptr ? path : "");
        // Storing the path counts as success; whether a file exists there is not checked.
        loaded = true;
    }
    else if (loader != nullptr && loader->Load(path))
        loaded = true;
    else
        loaded = LoadObjectFile(path);
    return loaded;
}

bool CObjectFileLoader::LoadObjectFile(const char* path)
{
    Serialization::CXmlDataObject document("Root", 0);
    Containers::CNamedAttributes context;
    SetApplicativeContext(document, context, m_LoadContext);
    if (!document.LoadFile(path))
        return false;
    // Both tags are compared before LoadObject runs, so a mismatch ends the load before any
    // content reaches the target. An empty applicative type or a null kind turns its check off.
    if (!TagMatches(document, "applicative_type", m_ApplicativeType.GetString()) ||
        !TagMatches(document, "data_type", DataModel::GetObjectTypeInfo(*m_pTarget)))
        return false;
    return DataModel::LoadObject(document, "content", *m_pTarget, DataModel::CDataModelPersistencyPolicy::GetDefault());
}

bool SaveObjectToFile(Runtime::IDynamicObject& object, const char* path, const char* applicativeType,
                      const char* saveContext)
{
    // A saver that returns false is not final: the object is then written as a document.
    auto* saver = static_cast<DataModel::IFileSaver*>(object.GetInterface(IDs::kFileSaver));
    if (saver != nullptr && saver->Save(path))
        return true;
    Serialization::CXmlDataObject document("Export", 0);
    Containers::CNamedAttributes context;
    SetApplicativeContext(document, context, Core::CCharString(saveContext));
    const char* kind = DataModel::GetObjectTypeInfo(object);
    // The && chain stops at the first failed write, and SaveFile below runs only when all three
    // succeeded.
    const bool built =
        document.WriteString("applicative_type", applicativeType != nullptr ? applicativeType : "") &&
        document.WriteString("data_type", kind != nullptr ? kind : "") &&
        DataModel::SaveObject(document, "content", object, DataModel::CDataModelPersistencyPolicy::GetDefault());
    return built && path != nullptr && document.SaveFile(path);
}

} // namespace Corvel::AppEngine::GUIActions
