#pragma once

#include "Core/TCommand.h"
#include "Core/TIArgCommand.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "System/CCriticalSection.h"
#include "System/CMTEventProvider.h"
#include "System/CPostGuard.h"

#include <cstdint>

namespace Corvel::System {
class IThreadInvoker;
}

namespace Corvel::DataModel::Objects {

// Applies a custom property value whose content arrives after it was read or loaded.
// It registers with the value's delayed-completion interface and, once the content
// is complete (on whatever thread), sets the property to it on the invoker's thread
// (posting when needed) and tells the loaded event. A completion that arrives for a
// registration already released or replaced is dropped, so a later value is never
// overwritten by an older one.
class CCustomPropertyDelayLoadHandler : public virtual Core::TIArgCommand<IDynamicPropertyValue*>
{
public:
    // Neither is owned; without an invoker the value is applied on the completing thread.
    CCustomPropertyDelayLoadHandler(ICaptureCustomProperty* property, System::IThreadInvoker* invoker);
    ~CCustomPropertyDelayLoadHandler() override;
    CCustomPropertyDelayLoadHandler(const CCustomPropertyDelayLoadHandler&) = delete;
    CCustomPropertyDelayLoadHandler& operator=(const CCustomPropertyDelayLoadHandler&) = delete;

    // Takes over the completed value (null: the load gave nothing). Any thread.
    void Execute(IDynamicPropertyValue* value) override;

    // Destroys the current registration, which unregisters it.
    void ReleaseConnection();
    // Releases the current registration, then registers with the value when it
    // offers the delayed-completion interface. True when a registration was made.
    bool ConnectTo(IDynamicPropertyValue& value);

    // Told on the invoker's thread after a completed value was applied.
    Core::IEventProvider& GetLoadedEvent();

private:
    void Complete();
    // Swaps in a new registration (may be null) and returns the old one; invalidate
    // drops completions of earlier registrations still on their way.
    Core::ICommand* ExchangeConnection(Core::ICommand* connection, bool invalidate);

    ICaptureCustomProperty* m_pProperty;
    System::IThreadInvoker* m_pInvoker;
    System::CMTEventProvider m_LoadedEvent;
    // Guards the registration, the pending value and the generations: completions
    // come from other threads.
    System::CCriticalSection m_Lock;
    Core::ICommand* m_pConnection = nullptr;
    IDynamicPropertyValue* m_pPending = nullptr;
    bool m_HasPending = false;
    // Counts releases; a pending value belongs to the registration current at arrival.
    std::uint64_t m_Generation = 0;
    std::uint64_t m_PendingGeneration = 0;
    Core::TCommand<CCustomPropertyDelayLoadHandler> m_CompleteCommand;
    System::CPostGuard m_PostGuard;
};

} // namespace Corvel::DataModel::Objects
