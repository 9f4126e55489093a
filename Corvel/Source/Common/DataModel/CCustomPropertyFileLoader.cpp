/*
 * Loads a property's value from a file and follows up content that completes later. Load finds a
 * loader through the property's metadata, lets the initialiser see the result, then registers for
 * late content and sets the value.
 */
#include "DataModel/CCustomPropertyFileLoader.h"

#include "DataModel/CustomPropertyFileHelpers.h"
#include "DataModel/ICustomPropertyInit.h"
#include "DataModel/IDynamicPropertyValueLoader.h"

namespace Corvel::DataModel::Objects {

CCustomPropertyFileLoader::CCustomPropertyFileLoader(ICaptureCustomProperty* property, ICustomPropertyInit* init,
                                                     System::IThreadInvoker* invoker)
    : m_pProperty(property)
    , m_pInit(init)
    , m_DelayLoadHandler(property, invoker)
{
}

CCustomPropertyFileLoader::~CCustomPropertyFileLoader()
{
    delete m_pInit;
}

bool CCustomPropertyFileLoader::Load(const char* path)
{
    if (m_pProperty == nullptr)
        return false;
    const Runtime::INamedObjectsFactory* metadata = m_pProperty->GetObjectInfo().GetMetadata();
    if (metadata == nullptr)
        return false;
    auto* loader = CreateFileObject<IDynamicPropertyValueLoader>(*metadata, path, "_file_loader", "ANY_file_loader");
    if (loader == nullptr)
        return false;

    IDynamicPropertyValue* value = loader->Load(path);
    if (m_pInit != nullptr)
    {
        m_pInit->Connect(&m_pProperty->GetInfo());
        // The initialiser runs before the value is set, and also when the load gave null.
        m_pInit->Execute(value);
    }
    // Released even when nothing was loaded, so late content from an earlier file is not applied
    // after this call.
    m_DelayLoadHandler.ReleaseConnection();
    const bool made = value != nullptr;
    if (made)
    {
        // The registration is made on the loaded object itself, while it still exists.
        m_DelayLoadHandler.ConnectTo(*value);
        m_pProperty->SetValue(*value);
        delete value;
    }
    // The loader goes back to the metadata that made it.
    DestroyFileObject(*metadata, loader);
    return made;
}

} // namespace Corvel::DataModel::Objects
