#pragma once

// The metadata entries that load plug-in modules into a slot by file extension. The chain
// filter sits below the format layers, so each entry makes its loader by class
// identifier through the runtime object factory, where the format layer registered it;
// a format that is not linked in loads nothing.

#include "Core/CCharString.h"
#include "DataModel/IClonableNamedObjectsFactory.h"

namespace Corvel::DataModel::Objects {
class CMTSharedMetadata;
}

namespace Corvel::Audio::PluginHost {

inline constexpr const char* kVST3FileLoaderName = "vst3_file_loader";
inline constexpr const char* kVSTFileLoaderName = "vst_file_loader";
inline constexpr const char* kComponentFileLoaderName = "component_file_loader";
// VST2 modules as shared objects, made by the VST2 loader.
inline constexpr const char* kSOFileLoaderName = "so_file_loader";

// The loaders' class identifiers, as their format layers register them.
inline constexpr const char* kVST3FileLoaderClassID = "{5B0B1FE2-600B-465C-8475-406D0F298701}";
inline constexpr const char* kVSTFileLoaderClassID = "{E7787AC0-ACF0-4D05-835B-2B2873E09513}";
inline constexpr const char* kComponentFileLoaderClassID = "{6D417F36-D3DA-4B72-A851-31C975FA50C9}";

// A metadata entry that makes a new loader of one class, seen as
// IDynamicPropertyValueLoader, under one exact (case-sensitive) name.
class CPluginFileLoaderFactory : public virtual Runtime::IClonableNamedObjectsFactory
{
public:
    CPluginFileLoaderFactory(const char* name, const char* loaderClassID);
    ~CPluginFileLoaderFactory() override = default;

    // A new loader owned by the caller; null unless both arguments are given, the
    // interface is the loader interface and the name is this entry's, or when no loader
    // of the class is registered.
    void* CreateObject(const char* name, const char* interfaceID, System::IThreadInvoker* context) const override;
    // Only the loader interface is supported.
    bool DestroyObject(void* object, const char* interfaceID) const override;
    Containers::IConstValueIterator<const char*>* NewNameIterator() const override;
    Runtime::IClonableNamedObjectsFactory* Clone() const override;

    const char* GetName() const { return m_Name.GetString(); }
    const char* GetLoaderClassID() const { return m_ClassID.GetString(); }

private:
    Core::CCharString m_Name;
    Core::CCharString m_ClassID;
};

// Adds "vst3_file_loader", "vst_file_loader", "component_file_loader" and "so_file_loader",
// in this order.
void RegisterPluginFileLoaders(DataModel::Objects::CMTSharedMetadata& metadata);

} // namespace Corvel::Audio::PluginHost
