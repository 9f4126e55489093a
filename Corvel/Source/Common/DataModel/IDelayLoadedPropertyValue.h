#pragma once

#include "Core/ICommand.h"
#include "Core/TIArgCommand.h"

namespace Corvel::DataModel::Objects {

class IDynamicPropertyValue;

// Offered (through GetInterface) by a custom property value whose content is still
// being made, and only while it is.
class IDelayLoadedPropertyValue
{
public:
    static constexpr const char* kInterfaceID = "{E798CCC4-918C-4C8F-8FF1-13D2242030A7}";

    // Registers the listener, which is executed, on whatever thread completes the
    // load, with the completed value (handed over to it). The result is the
    // registration, owned by the caller: destroying it unregisters. Null when nothing
    // is pending.
    virtual Core::ICommand* CreateDelayLoadHandler(Core::TIArgCommand<IDynamicPropertyValue*>* listener) = 0;
    virtual bool IsDelayLoadPending() const = 0;
    virtual ~IDelayLoadedPropertyValue() = default;
};

} // namespace Corvel::DataModel::Objects
