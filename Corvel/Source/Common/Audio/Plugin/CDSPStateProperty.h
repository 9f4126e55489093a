#pragma once

#include "DataModel/CCaptureCustomProperty.h"

namespace Corvel::Audio::DSP {
class IFilter;
}

namespace Corvel::System {
class CCriticalSection;
}

namespace Corvel::Audio::Plugin {

// The main filter's internal DSP state as an ordinary custom property, so that skins
// and scripts copy, store and restore it like any other. Reading the value first has
// the filter's DSP state object write itself into the current value; setting a value
// has it read itself from the new one. The DSP-state lock (the one the audio thread
// tries after each block) is held only around those two steps, never while listeners
// run. Lives on one thread, as every custom property.
class CDSPStateProperty : public DataModel::Objects::CCaptureCustomProperty
{
public:
    // Neither is owned; both must outlive the property. A null filter or lock is allowed.
    // The filter's DSP state object (if any) reads the empty initial value once.
    CDSPStateProperty(DSP::IFilter* filter, System::CCriticalSection* lock);
    ~CDSPStateProperty() override;

    const DataModel::Objects::IDynamicPropertyValue& GetValue() const override;
    void ApplyValue(const DataModel::Objects::IDynamicPropertyValue& value) override;

private:
    class CDSPLockScope;

    DSP::IFilter* m_pFilter;
    System::CCriticalSection* m_pDSPLock;
};

} // namespace Corvel::Audio::Plugin
