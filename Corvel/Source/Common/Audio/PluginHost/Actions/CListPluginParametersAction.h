#pragma once

#include "AppEngine/CBaseCustomAction.h"
#include "AppEngine/CBaseCustomActionFactory.h"
#include "Core/CCharString.h"
#include "Core/TCommand.h"
#include "DataModel/ICaptureCustomProperty.h"

namespace Corvel::Audio::PluginHost {

// Writes the names of the parameters of a slot's plug-in into a string, ";" between
// two, ready for a drop-down list; with "sync" again whenever the slot changes.
class CListPluginParametersAction : public AppEngine::CBaseCustomAction
{
public:
    CListPluginParametersAction();
    ~CListPluginParametersAction() override;

    void Execute() override;
    // True when the slot and the string resolved.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;

private:
    friend class CListPluginParametersActionFactory;
    using IString = AppEngine::LookupKinds::IString;

    void OnSlotChanged();

    Core::CCharString m_SlotId;
    Core::CCharString m_ListStringId;
    bool m_Sync = false;

    // Resolved by Connect, not owned.
    DataModel::Objects::ICaptureCustomProperty* m_pSlot = nullptr;
    IString* m_pListString = nullptr;
    Core::TCommand<CListPluginParametersAction> m_SlotChanged;
};

class CListPluginParametersActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    AppEngine::ICustomActionFactory* Clone() const override;
    AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
};

} // namespace Corvel::Audio::PluginHost
