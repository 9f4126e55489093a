#pragma once

#include "Core/IEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/TActionWrapperBase.h"

namespace Corvel::DataModel::Objects {

// Presents one operation of a host object as an action, so that skins, scripts
// and widgets can trigger it by name and watch it run. The host's enabled state is
// used when the host offers accessors for it; otherwise the wrapper keeps its own.
// Execute runs the operation whatever the enabled state. The host must outlive
// the wrapper. Single-threaded: events notify on the calling thread.
template <class Host>
class TActionWrapper : public TActionWrapperBase<Host, Core::IEventProvider& (Host::*)() const>
{
    using Base = TActionWrapperBase<Host, Core::IEventProvider& (Host::*)() const>;

public:
    using ExecuteOperation = void (Host::*)();
    using EnabledGetter = typename Base::EnabledGetter;
    using EnabledEventGetter = Core::IEventProvider& (Host::*)() const;
    using EnabledSetter = typename Base::EnabledSetter;

    TActionWrapper(Host* host, ExecuteOperation execute, EnabledGetter isEnabled = nullptr,
                   EnabledEventGetter enabledEvent = nullptr, EnabledSetter setEnabled = nullptr)
        : Base(host, isEnabled, enabledEvent, setEnabled),
          m_Execute(host, execute)
    {
    }

    void Execute() override
    {
        this->BeginRun();
        m_Execute.Execute();
        this->EndRun();
    }

private:
    Core::TCommand<Host> m_Execute;
};

} // namespace Corvel::DataModel::Objects
