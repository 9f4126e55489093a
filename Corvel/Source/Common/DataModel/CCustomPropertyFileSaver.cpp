/*
 * Writes a property's current value to a file with a saver obtained from the property's metadata,
 * and returns that saver to the same metadata afterwards.
 */
#include "DataModel/CCustomPropertyFileSaver.h"

#include "DataModel/CustomPropertyFileHelpers.h"
#include "DataModel/IDynamicPropertyValueSaver.h"

namespace Corvel::DataModel::Objects {

CCustomPropertyFileSaver::CCustomPropertyFileSaver(const IConstCaptureCustomProperty* property)
    : m_pProperty(property)
{
}

bool CCustomPropertyFileSaver::Save(const char* path)
{
    if (m_pProperty == nullptr)
        return false;
    const Runtime::INamedObjectsFactory* metadata = m_pProperty->GetObjectInfo().GetMetadata();
    if (metadata == nullptr)
        return false;
    auto* saver = CreateFileObject<IDynamicPropertyValueSaver>(*metadata, path, "_file_saver", "ANY_file_saver");
    if (saver == nullptr)
        return false;
    // The result is kept until the saver has been destroyed, which happens whether or not the save
    // succeeded.
    const bool saved = saver->Save(m_pProperty->GetValue(), path);
    DestroyFileObject(*metadata, saver);
    return saved;
}

} // namespace Corvel::DataModel::Objects
