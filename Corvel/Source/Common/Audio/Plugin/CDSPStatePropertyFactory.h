#pragma once

#include "Audio/Plugin/ICustomPropertyFactory.h"

namespace Corvel::Audio::DSP {
class IFilter;
}

namespace Corvel::System {
class CCriticalSection;
}

namespace Corvel::Audio::Plugin {

// Hands out a new DSP-state property over one filter and its DSP-state lock per request.
class CDSPStatePropertyFactory : public ICustomPropertyFactory
{
public:
    // Neither is owned; both must outlive every property made.
    CDSPStatePropertyFactory(DSP::IFilter* filter, System::CCriticalSection* lock);

    // A CDSPStateProperty owned by the caller; null only when memory runs out.
    DataModel::Objects::ICaptureCustomProperty* CreateCustomProperty() override;

private:
    DSP::IFilter* m_pFilter;
    System::CCriticalSection* m_pLock;
};

} // namespace Corvel::Audio::Plugin
