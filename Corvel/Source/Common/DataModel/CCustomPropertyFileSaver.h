#pragma once

#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/IFileSaver.h"

namespace Corvel::DataModel::Objects {

// Saves a custom property's value to a file through the saver that the property's
// metadata makes for the file's extension ("<ext>_file_saver", else "ANY_file_saver").
class CCustomPropertyFileSaver : public virtual IFileSaver
{
public:
    // The property is not owned and must outlive the saver.
    explicit CCustomPropertyFileSaver(const IConstCaptureCustomProperty* property);

    // False, with nothing written, without metadata, extension or matching saver.
    bool Save(const char* path) override;

private:
    const IConstCaptureCustomProperty* m_pProperty;
};

} // namespace Corvel::DataModel::Objects
