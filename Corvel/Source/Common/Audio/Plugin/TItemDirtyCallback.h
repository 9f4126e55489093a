#pragma once

#include "Audio/Plugin/IStateChangeNotifier.h"
#include "Core/ICommand.h"
#include "Core/IEventProvider.h"
#include "DataModel/CDataModelPersistencyPolicy.h"

namespace Corvel::Audio::Plugin {

// Tells the notifier that the plug-in state changed whenever the watched input object
// (a string, curve, surface or custom property factory) changes, unless its metadata
// keeps it out of the state. Connected to the object's value-changed event from
// construction to destruction; runs on the thread that changes the object.
template <class Watched>
class TItemDirtyCallback : public Core::ICommand
{
public:
    // Neither is owned; the object must outlive the callback. A null notifier makes
    // the callback do nothing.
    TItemDirtyCallback(IStateChangeNotifier* notifier, const Watched& watched)
        : m_pNotifier(notifier), m_Watched(watched)
    {
        m_Watched.GetValueChangedEvent().Connect(*this);
    }

    ~TItemDirtyCallback() override { m_Watched.GetValueChangedEvent().DisconnectAll(this); }

    TItemDirtyCallback(const TItemDirtyCallback&) = delete;
    TItemDirtyCallback& operator=(const TItemDirtyCallback&) = delete;

    void Execute() override
    {
        if (m_pNotifier == nullptr)
            return;
        const DataModel::IDataModelPersistencyPolicy* policy = DataModel::CDataModelPersistencyPolicy::GetDefault();
        if (policy != nullptr && !policy->CanSaveObject(nullptr, &m_Watched.GetObjectInfo()))
            return;
        m_pNotifier->NotifyStateChanged();
    }

private:
    IStateChangeNotifier* m_pNotifier;
    const Watched& m_Watched;
};

} // namespace Corvel::Audio::Plugin
