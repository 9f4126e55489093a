#pragma once

#include "Core/TCommand.h"
#include "Core/TIArgCommand.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/TIValueFactory.h"
#include "System/CCriticalSection.h"
#include "System/CMTEventProvider.h"
#include "System/CPostGuard.h"

#include <atomic>
#include <cstdint>

namespace Corvel::System {
class IThreadInvoker;
}

namespace Corvel::DataModel::Objects {

// Applies a custom property value whose content arrives after it was read or loaded.
// It registers with the value's delayed-completion interface and, once the content
// is complete (on whatever thread), hands it to its target (a property, or the value
// factory that stands for one) on the invoker's thread (posting when needed) and tells
// the loaded event. A completion that arrives for a registration already released or
// replaced is dropped, so a later value is never overwritten by an older one.
class CCustomPropertyDelayLoadHandler : public virtual Core::TIArgCommand<IDynamicPropertyValue*>
{
public:
    using ValueFactory = Core::TIValueFactory<const IDynamicPropertyValue&>;

    // Neither is owned; without an invoker the value is applied on the completing thread.
    CCustomPropertyDelayLoadHandler(ICaptureCustomProperty* property, System::IThreadInvoker* invoker);
    CCustomPropertyDelayLoadHandler(ValueFactory* factory, System::IThreadInvoker* invoker);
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

    // Replaces the target; without one, completed values are only released. Owners
    // clear it, after ReleaseConnection, before the target goes.
    void SetTarget(ICaptureCustomProperty* property);
    void SetTarget(ValueFactory* factory);
    void ClearTarget();
    // Whether the last completion applied brought a value (a load that gave nothing
    // clears it). Any thread.
    bool IsLoaded() const;

private:
    void Complete();
    // Swaps in a new registration (may be null) and returns the old one; invalidate
    // drops completions of earlier registrations still on their way.
    Core::ICommand* ExchangeConnection(Core::ICommand* connection, bool invalidate);

    // At most one of the two targets is set; both under the lock.
    ICaptureCustomProperty* m_pProperty;
    ValueFactory* m_pFactory = nullptr;
    System::IThreadInvoker* m_pInvoker;
    std::atomic<bool> m_Loaded{false};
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
