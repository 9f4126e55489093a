#pragma once

#include "Core/CCharString.h"
#include "DataModel/IClonableNamedObjectsFactory.h"

namespace Corvel::DataModel::Objects {

// The name under which a property's metadata makes the file saver or loader for a
// path: the file name's extension (the text after its last '.'), the suffix appended,
// all lower-cased. False when the file name has no extension; a '.' in a folder name
// is not one.
bool BuildFileObjectName(const char* path, const char* suffix, Core::CCharString& name);

// The saver or loader (T, with its kInterfaceID) that the metadata makes for the
// path's extension, else the one it makes under the fallback name; null when neither.
template <class T>
T* CreateFileObject(const Runtime::INamedObjectsFactory& metadata, const char* path, const char* suffix,
                    const char* fallbackName)
{
    Core::CCharString name;
    if (!BuildFileObjectName(path, suffix, name))
        return nullptr;
    void* object = metadata.CreateObject(name.GetString(), T::kInterfaceID, nullptr);
    if (object == nullptr)
        object = metadata.CreateObject(fallbackName, T::kInterfaceID, nullptr);
    return static_cast<T*>(object);
}

// Hands the object back to the metadata that made it, or destroys it when the
// metadata does not take it back.
template <class T>
void DestroyFileObject(const Runtime::INamedObjectsFactory& metadata, T* object)
{
    if (object != nullptr && !metadata.DestroyObject(object, T::kInterfaceID))
        delete object;
}

} // namespace Corvel::DataModel::Objects
