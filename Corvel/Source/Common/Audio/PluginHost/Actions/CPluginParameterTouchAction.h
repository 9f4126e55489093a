#pragma once

#include "AppEngine/CBaseCustomAction.h"
#include "Audio/PluginHost/Actions/CParameterListener.h"
#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Core/CCharString.h"
#include "Core/TCommand.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/IConstAction.h"
#include "System/IThreadInvoker.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Corvel::Audio::PluginHost {

// What the learn and assign actions share: each run toggles a mode; while it is on, one
// learner per parameter of the slot's plug-in reports the parameters the user touches,
// on the model's thread, to OnParameterTouched. The learners follow the plug-in the
// slot holds, so a plug-in loaded, replaced or removed meanwhile is followed too.
class CPluginParameterTouchAction : public AppEngine::CBaseCustomAction
{
public:
    // Listens to one hosted parameter and reports its touches while active.
    class CParamLearner : public CParameterListener
    {
    public:
        CParamLearner(const IConstParameter* parameter, System::IThreadInvoker* invoker,
                      CPluginParameterTouchAction& action, std::int32_t index);
        ~CParamLearner() override = default;

        void SetActive(bool active) { m_Active.store(active); }
        std::int32_t GetIndex() const { return m_Index; }

    protected:
        void HandleCaptureBegun() override { Touch(); }
        void HandleValueChanged() override { Touch(); }
        void HandleCaptureEnded() override { Touch(); }

    private:
        void Touch();

        CPluginParameterTouchAction& m_Action;
        const std::int32_t m_Index;
        std::atomic<bool> m_Active{true};
    };

    CPluginParameterTouchAction();
    ~CPluginParameterTouchAction() override;

    // Toggles the mode and shows it in the status parameter.
    void Execute() override;
    // True when the slot, the action's required targets and both capture actions resolved.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;

    bool IsModeOn() const { return m_ModeOn; }
    // The slot's mapping index, as given or as the slot's identifier carries it.
    std::int32_t GetMappingIndex() const { return m_MappingIndex; }
    // Learners, one entry per plug-in parameter (null for one left out).
    const std::vector<CParamLearner*>& GetLearners() const { return m_Learners; }

protected:
    using IParam = AppEngine::LookupKinds::IParam;

    // Resolves what the touches write; true when the required ones were found.
    virtual bool ConnectTargets(AppEngine::IAppModelConnect& model) = 0;
    virtual void DisconnectTargets() = 0;
    // On the model's thread: the plug-in parameter of that index was touched.
    virtual void OnParameterTouched(std::int32_t index) = 0;

    // The model's "gui.BeginCapture" and "gui.EndCapture", so that one touch is one edit.
    void BeginEdit();
    void EndEdit();
    // Sets a model parameter inside one edit gesture.
    static void SetInGesture(IParam& param, double value);

    // Read by the factories.
    Core::CCharString m_SlotId;
    std::int32_t m_ConfiguredMappingIndex = -1;
    Core::CCharString m_StatusParamId;

private:
    void OnSlotChanged();
    void StartLearners();
    void StopLearners();

    // Resolved by Connect, not owned.
    DataModel::Objects::ICaptureCustomProperty* m_pSlot = nullptr;
    System::IThreadInvoker* m_pInvoker = nullptr;
    DataModel::Objects::IConstAction* m_pBeginCapture = nullptr;
    DataModel::Objects::IConstAction* m_pEndCapture = nullptr;
    IParam* m_pStatusParam = nullptr;
    std::int32_t m_MappingIndex = -1;
    bool m_ModeOn = false;
    // One reference while the learners are started.
    CAudioPluginPropertyValue::PluginItem* m_pPlugin = nullptr;
    std::vector<CParamLearner*> m_Learners;
    Core::TCommand<CPluginParameterTouchAction> m_SlotChanged;
};

} // namespace Corvel::Audio::PluginHost
