#pragma once

#include "DataModel/CCustomPropertyDelayLoadHandler.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/IFileLoader.h"

namespace Corvel::System {
class IThreadInvoker;
}

namespace Corvel::DataModel::Objects {

class ICustomPropertyInit;

// Loads a custom property's value from a file through the loader that the property's
// metadata makes for the file's extension ("<ext>_file_loader", else
// "ANY_file_loader"). A value whose content arrives later is applied once complete,
// on the invoker's thread; destroying the loader releases such a pending load.
class CCustomPropertyFileLoader : public virtual IFileLoader
{
public:
    // The initialiser (may be null) is owned; the property and the invoker are not.
    CCustomPropertyFileLoader(ICaptureCustomProperty* property, ICustomPropertyInit* init,
                              System::IThreadInvoker* invoker);
    ~CCustomPropertyFileLoader() override;
    CCustomPropertyFileLoader(const CCustomPropertyFileLoader&) = delete;
    CCustomPropertyFileLoader& operator=(const CCustomPropertyFileLoader&) = delete;

    // True when a value was made and set; otherwise the property is unchanged.
    bool Load(const char* path) override;

private:
    ICaptureCustomProperty* m_pProperty;
    ICustomPropertyInit* m_pInit;
    CCustomPropertyDelayLoadHandler m_DelayLoadHandler;
};

} // namespace Corvel::DataModel::Objects
