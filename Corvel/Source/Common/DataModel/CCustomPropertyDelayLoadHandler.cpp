/*
 * Carries a late value from the thread that completes it to the target. Execute stores the value
 * as pending under the lock, then runs Complete directly or posts it to the invoker; Complete
 * takes the value out, checks that its registration is still current, applies it and raises the
 * loaded event. Registrations are told apart by a generation number that each release raises.
 * Foreign code, such as destructors, targets and listeners, is called outside the lock.
 */
#include "DataModel/CCustomPropertyDelayLoadHandler.h"

#include "DataModel/IDelayLoadedPropertyValue.h"
#include "System/CScopedLock.h"
#include "System/IThreadInvoker.h"

namespace Corvel::DataModel::Objects {

CCustomPropertyDelayLoadHandler::CCustomPropertyDelayLoadHandler(ICaptureCustomProperty* property,
                                                                 System::IThreadInvoker* invoker)
    : m_pProperty(property)
    , m_pInvoker(invoker)
    , m_CompleteCommand(this, &CCustomPropertyDelayLoadHandler::Complete)
{
}

CCustomPropertyDelayLoadHandler::CCustomPropertyDelayLoadHandler(ValueFactory* factory, System::IThreadInvoker* invoker)
    : CCustomPropertyDelayLoadHandler(static_cast<ICaptureCustomProperty*>(nullptr), invoker)
{
    m_pFactory = factory;
}

CCustomPropertyDelayLoadHandler::~CCustomPropertyDelayLoadHandler()
{
    // Unregistering first lets a completion running on another thread finish while
    // every member is still alive.
    delete ExchangeConnection(nullptr, true);
    // A Complete still waiting in the invoker's queue must not reach this object once it is gone.
    // The value it would have taken is still pending and is freed next.
    m_PostGuard.Revoke();
    delete m_pPending;
}

void CCustomPropertyDelayLoadHandler::Execute(IDynamicPropertyValue* value)
{
    IDynamicPropertyValue* replaced = nullptr;
    {
        System::CScopedLock lock(m_Lock);
        replaced = m_pPending;
        m_pPending = value;
        // A separate flag is needed because null is a valid completion: it means that the load
        // gave nothing.
        m_HasPending = true;
        // Stamped on arrival, not when Complete runs, so a release that happens in between can be
        // noticed.
        m_PendingGeneration = m_Generation;
    }
    // A value not yet applied is superseded by the newer one and belongs to this handler, so it is
    // freed here, after the lock is left.
    delete replaced;

    if (m_pInvoker != nullptr && !m_pInvoker->IsCurrentThread())
    {
        Core::ICommand* trampoline = m_PostGuard.Wrap(&m_CompleteCommand, 0);
        if (trampoline != nullptr)
            m_pInvoker->Post(trampoline, 1);
        return;
    }
    Complete();
}

void CCustomPropertyDelayLoadHandler::Complete()
{
    IDynamicPropertyValue* value = nullptr;
    Core::ICommand* connection = nullptr;
    ICaptureCustomProperty* property = nullptr;
    ValueFactory* factory = nullptr;
    bool current = false;
    {
        System::CScopedLock lock(m_Lock);
        // Completions that arrived before one run are applied by it, once.
        if (!m_HasPending)
            return;
        value = m_pPending;
        m_pPending = nullptr;
        m_HasPending = false;
        // For example, a value arrives at generation 3 and is stamped 3; ReleaseConnection then
        // raises the generation to 4, the two differ, and the value is deleted without being
        // applied.
        current = m_PendingGeneration == m_Generation;
        if (current)
        {
            // Taking the registration out under the lock gives it one owner, so a concurrent
            // ExchangeConnection cannot return it for a second delete.
            connection = m_pConnection;
            m_pConnection = nullptr;
        }
        property = m_pProperty;
        factory = m_pFactory;
    }
    // Overtaken by a newer registration.
    if (!current)
    {
        delete value;
        return;
    }
    // The finished registration goes before the value is applied. Setting the value may lead back
    // into ConnectTo through a value handler, and the registration made there is then left alone.
    delete connection;
    m_Loaded.store(value != nullptr);
    if (value != nullptr)
    {
        if (property != nullptr)
            property->SetValue(*value);
        else if (factory != nullptr)
            factory->SetValue(*value);
        delete value;
    }
    // Raised for a null value too; listeners tell the cases apart with IsLoaded, which is already
    // up to date.
    m_LoadedEvent.Notify();
}

void CCustomPropertyDelayLoadHandler::ReleaseConnection()
{
    delete ExchangeConnection(nullptr, true);
}

bool CCustomPropertyDelayLoadHandler::ConnectTo(IDynamicPropertyValue& value)
{
    // Done before the interface is looked up, so a value that offers no delayed completion still
    // cancels the wait for its predecessor.
    ReleaseConnection();
    auto* delayed = static_cast<IDelayLoadedPropertyValue*>(value.GetInterface(IDelayLoadedPropertyValue::kInterfaceID));
    if (delayed == nullptr)
        return false;
    Core::ICommand* connection = delayed->CreateDelayLoadHandler(this);
    if (connection == nullptr)
        return false;
    // Not a new generation: a completion may already have arrived for this registration.
    delete ExchangeConnection(connection, false);
    return true;
}

Core::IEventProvider& CCustomPropertyDelayLoadHandler::GetLoadedEvent()
{
    return m_LoadedEvent;
}

void CCustomPropertyDelayLoadHandler::SetTarget(ICaptureCustomProperty* property)
{
    // Complete reads both targets under this lock, so it sees the old target or the new one, never
    // both set.
    System::CScopedLock lock(m_Lock);
    m_pProperty = property;
    m_pFactory = nullptr;
}

void CCustomPropertyDelayLoadHandler::SetTarget(ValueFactory* factory)
{
    System::CScopedLock lock(m_Lock);
    m_pProperty = nullptr;
    m_pFactory = factory;
}

void CCustomPropertyDelayLoadHandler::ClearTarget()
{
    System::CScopedLock lock(m_Lock);
    m_pProperty = nullptr;
    m_pFactory = nullptr;
}

bool CCustomPropertyDelayLoadHandler::IsLoaded() const
{
    return m_Loaded.load();
}

// The caller deletes the returned registration after the lock is released. Unregistering may wait
// for a completion running on another thread, and that completion needs this lock to finish.
Core::ICommand* CCustomPropertyDelayLoadHandler::ExchangeConnection(Core::ICommand* connection, bool invalidate)
{
    System::CScopedLock lock(m_Lock);
    Core::ICommand* previous = m_pConnection;
    m_pConnection = connection;
    if (invalidate)
        ++m_Generation;
    return previous;
}

} // namespace Corvel::DataModel::Objects
