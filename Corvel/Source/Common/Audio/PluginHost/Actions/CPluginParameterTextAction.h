#pragma once

#include "AppEngine/CBaseCustomAction.h"
#include "AppEngine/CBaseCustomActionFactory.h"
#include "Audio/PluginHost/Actions/PluginSlotAccess.h"
#include "Core/CCharString.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/TCommand.h"
#include "DataModel/ICaptureCustomProperty.h"

#include <new>

namespace Corvel::Audio::PluginHost {

// What the two actions share that turn a parameter of a slot's plug-in into text and
// back: the slot, the index and position parameters, the string, "sync", and a busy
// flag that keeps a run from restarting itself through its own writes.
class CPluginParameterTextAction : public AppEngine::CBaseCustomAction
{
public:
    CPluginParameterTextAction();
    ~CPluginParameterTextAction() override;

    void Disconnect() override;

protected:
    using IParam = AppEngine::LookupKinds::IParam;
    using IConstParam = AppEngine::LookupKinds::IConstParam;
    using IString = AppEngine::LookupKinds::IString;

    // Resolves the slot and the index parameter and follows both.
    void ConnectSlotAndIndex(AppEngine::IAppModelConnect& model);
    // Connects the change command to an input the action follows.
    void FollowInput(Core::IEventProvider& event);
    // Not busy, and all four objects resolved.
    bool CanRun() const;
    // The chosen parameter of the slot's plug-in; null without a plug-in (hasPlugin
    // false) or for an index out of range.
    PluginParameter* FindChosenParameter(bool& hasPlugin) const;
    // The plug-in's text for the position the position parameter holds.
    Core::CCharString TextAtCurrentPosition(const PluginParameter& parameter) const;
    virtual const IConstParam* GetPositionParam() const = 0;

    // Runs the action when "sync" is on.
    void OnInputChanged();

    template <class A> friend class TPluginParameterTextActionFactory;

    Core::CCharString m_SlotId;
    Core::CCharString m_IndexParamId;
    Core::CCharString m_PositionParamId;
    Core::CCharString m_StringId;
    bool m_Sync = false;
    bool m_Busy = false;

    // Resolved by Connect, not owned.
    DataModel::Objects::ICaptureCustomProperty* m_pSlot = nullptr;
    IConstParam* m_pIndexParam = nullptr;
    IString* m_pString = nullptr;

private:
    Core::TCommand<CPluginParameterTextAction> m_InputChanged;
    Core::IEventProvider* m_FollowedEvents[3] = {nullptr, nullptr, nullptr};
};

// Builds either text action from its four identifiers and "sync".
template <class A>
class TPluginParameterTextActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    AppEngine::ICustomActionFactory* Clone() const override
    {
        return new (std::nothrow) TPluginParameterTextActionFactory<A>();
    }
    AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override
    {
        return MakeAction<A>([&](A& action) {
            CPluginParameterTextAction& base = action;
            base.m_SlotId = attributes.GetValue("plugin_property_id");
            base.m_IndexParamId = attributes.GetValue("param_index_param_id");
            base.m_PositionParamId = attributes.GetValue("param_position_param_id");
            base.m_StringId = attributes.GetValue("param_value_string_id");
            base.m_Sync = Containers::IsAttributeTrue(attributes, "sync");
        });
    }
};

} // namespace Corvel::Audio::PluginHost
