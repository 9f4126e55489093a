#include "Audio/PluginHost/PluginFileLoaders.h"

#include "Audio/PluginHost/CSingleNameIterator.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/IDynamicPropertyValueLoader.h"
#include "Runtime/CObjectsFactory.h"

#include <cstring>
#include <new>

namespace Corvel::Audio::PluginHost {

namespace {

using DataModel::Objects::IDynamicPropertyValueLoader;

bool IsLoaderInterface(const char* interfaceID)
{
    return interfaceID != nullptr && std::strcmp(interfaceID, IDynamicPropertyValueLoader::kInterfaceID) == 0;
}

} // namespace

CPluginFileLoaderFactory::CPluginFileLoaderFactory(const char* name, const char* loaderClassID)
    : m_Name(name != nullptr ? name : "")
    , m_ClassID(loaderClassID != nullptr ? loaderClassID : "")
{
}

void* CPluginFileLoaderFactory::CreateObject(const char* name, const char* interfaceID, System::IThreadInvoker*) const
{
    if (name == nullptr || !IsLoaderInterface(interfaceID) || std::strcmp(name, m_Name.GetString()) != 0)
        return nullptr;
    return Runtime::CreateObject(m_ClassID.GetString(), IDynamicPropertyValueLoader::kInterfaceID);
}

bool CPluginFileLoaderFactory::DestroyObject(void* object, const char* interfaceID) const
{
    if (object == nullptr || !IsLoaderInterface(interfaceID))
        return false;
    // The creator that made it destroys it; loaders have virtual destructors either way.
    Runtime::IObjectFactory* creator =
        Runtime::GetObjectFactory(m_ClassID.GetString(), IDynamicPropertyValueLoader::kInterfaceID);
    if (creator != nullptr && creator->Destroy(interfaceID, object))
        return true;
    delete static_cast<IDynamicPropertyValueLoader*>(object);
    return true;
}

Containers::IConstValueIterator<const char*>* CPluginFileLoaderFactory::NewNameIterator() const
{
    return new (std::nothrow) CSingleNameIterator(m_Name.GetString());
}

Runtime::IClonableNamedObjectsFactory* CPluginFileLoaderFactory::Clone() const
{
    return new (std::nothrow) CPluginFileLoaderFactory(m_Name.GetString(), m_ClassID.GetString());
}

void RegisterPluginFileLoaders(DataModel::Objects::CMTSharedMetadata& metadata)
{
    try
    {
        metadata.AddObjectsFactory(CPluginFileLoaderFactory(kVST3FileLoaderName, kVST3FileLoaderClassID));
        metadata.AddObjectsFactory(CPluginFileLoaderFactory(kVSTFileLoaderName, kVSTFileLoaderClassID));
        metadata.AddObjectsFactory(CPluginFileLoaderFactory(kComponentFileLoaderName, kComponentFileLoaderClassID));
        metadata.AddObjectsFactory(CPluginFileLoaderFactory(kSOFileLoaderName, kVSTFileLoaderClassID));
    }
    catch (const std::bad_alloc&)
    {
    }
}

} // namespace Corvel::Audio::PluginHost
