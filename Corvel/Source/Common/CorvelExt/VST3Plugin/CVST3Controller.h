#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Audio/Plugin/IStateChangeNotifier.h"
#include "Core/TCommand.h"
#include "CorvelExt/VST3Plugin/CVST3HostNotifier.h"
#include "CorvelExt/VST3Plugin/CVST3ParamsAdapter.h"
#include "Platform/VST3/VST3Controller.h"

namespace Corvel::Audio::Plugin
{
class CAudioPluginInternalsBase;
}

namespace CorvelExt::VST3Plugin
{

class CVST3Plug;

// The edit controller: the plug-in's input and output parameters as host parameters,
// followed by "Factory Preset", one program-change parameter per MIDI channel and one
// parameter per MIDI channel and controller (128 control changes, channel pressure,
// pitch bend), with the units and the program list hosts expect. The component creates
// it and hands it out; the component carries the whole state.
class CVST3Controller : public VST3::IEditController, public VST3::IMidiMapping, public VST3::IUnitInfo
{
public:
    static constexpr std::int32_t kMIDIChannels = 16;
    static constexpr std::int32_t kControllersPerChannel = 130;
    static constexpr std::int32_t kControllerParams = kMIDIChannels * kControllersPerChannel;
    // "Factory Preset", the program changes and the controllers.
    static constexpr std::int32_t kExtraParams = 1 + kMIDIChannels + kControllerParams;
    static constexpr VST3::ProgramListID kFactoryListID = 0x66616374; // 'fact'
    static constexpr std::int32_t kUnitCount = 17;

    // None of the three is owned; the core and the component outlive the controller. The
    // refresh command re-reads the main filter's tail and latency.
    CVST3Controller(Corvel::Audio::Plugin::CAudioPluginInternalsBase& core, Corvel::Core::ICommand* refreshCommand,
                    CVST3Plug* component);
    CVST3Controller(const CVST3Controller&) = delete;
    CVST3Controller& operator=(const CVST3Controller&) = delete;
    virtual ~CVST3Controller();

    // ---- FUnknown, IPluginBase ----
    VST3::tresult queryInterface(const char* iid, void** obj) override;
    VST3::uint32 addRef() override;
    VST3::uint32 release() override;
    VST3::tresult initialize(VST3::FUnknown* context) override;
    VST3::tresult terminate() override;

    // ---- IEditController ----
    VST3::tresult setComponentState(VST3::IBStream* state) override;
    VST3::tresult setState(VST3::IBStream* state) override;
    VST3::tresult getState(VST3::IBStream* state) override;
    VST3::int32 getParameterCount() override;
    VST3::tresult getParameterInfo(VST3::int32 paramIndex, VST3::ParameterInfo& info) override;
    VST3::tresult getParamStringByValue(VST3::ParamID id, VST3::ParamValue valueNormalized,
                                        VST3::TChar* string) override;
    VST3::tresult getParamValueByString(VST3::ParamID id, VST3::TChar* string,
                                        VST3::ParamValue& valueNormalized) override;
    VST3::ParamValue normalizedParamToPlain(VST3::ParamID id, VST3::ParamValue valueNormalized) override;
    VST3::ParamValue plainParamToNormalized(VST3::ParamID id, VST3::ParamValue plainValue) override;
    VST3::ParamValue getParamNormalized(VST3::ParamID id) override;
    VST3::tresult setParamNormalized(VST3::ParamID id, VST3::ParamValue value) override;
    VST3::tresult setComponentHandler(VST3::IComponentHandler* handler) override;
    VST3::IPlugView* createView(VST3::FIDString name) override;

    // ---- IMidiMapping ----
    VST3::tresult getMidiControllerAssignment(VST3::int32 busIndex, VST3::int16 channel,
                                              VST3::CtrlNumber midiControllerNumber, VST3::ParamID& id) override;

    // ---- IUnitInfo ----
    VST3::int32 getUnitCount() override;
    VST3::tresult getUnitInfo(VST3::int32 unitIndex, VST3::UnitInfo& info) override;
    VST3::int32 getProgramListCount() override;
    VST3::tresult getProgramListInfo(VST3::int32 listIndex, VST3::ProgramListInfo& info) override;
    VST3::tresult getProgramName(VST3::ProgramListID listId, VST3::int32 programIndex, VST3::TChar* name) override;
    VST3::tresult getProgramInfo(VST3::ProgramListID listId, VST3::int32 programIndex,
                                 const VST3::char8* attributeId, VST3::TChar* attributeValue) override;
    VST3::tresult hasProgramPitchNames(VST3::ProgramListID listId, VST3::int32 programIndex) override;
    VST3::tresult getProgramPitchName(VST3::ProgramListID listId, VST3::int32 programIndex,
                                      VST3::int16 midiPitch, VST3::TChar* name) override;
    VST3::UnitID getSelectedUnit() override;
    VST3::tresult selectUnit(VST3::UnitID unitId) override;
    VST3::tresult getUnitByBus(VST3::MediaType type, VST3::BusDirection dir, VST3::int32 busIndex,
                               VST3::int32 channel, VST3::UnitID& unitId) override;
    VST3::tresult setUnitProgramData(VST3::int32 listOrUnitId, VST3::int32 programIndex,
                                     VST3::IBStream* data) override;

    // ---- what the component uses ----
    CVST3ParamsAdapter& GetInputAdapters() { return *m_pInputs; }
    CConstVST3ParamsAdapter& GetOutputAdapters() { return *m_pOutputs; }
    CVST3HostNotifier& GetHostNotifier() { return m_Notifier; }
    // Channel 0 to 15 and controller 0 to 129 of a controller parameter.
    bool GetMIDIControllerOfParam(VST3::ParamID id, std::int32_t& channel, std::int32_t& controller) const;
    // Channel 0 to 15 of a program-change parameter.
    bool GetProgramChangeChannelOfParam(VST3::ParamID id, std::int32_t& channel) const;
    bool IsBypassParamOn() const; // audio thread
    VST3::ParamID GetFirstControllerID() const { return m_FirstControllerID; }
    VST3::ParamID GetFirstProgramChangeID() const { return m_FirstProgramChangeID; }
    // Hands the restart request to the host on its UI thread.
    void RestartComponent(VST3::int32 flags);
    // Takes the handler and invoker out of every adapter and the notifier without
    // releasing anything (the component's teardown, before its core shuts down: the
    // core's invoker goes with it). Host calls that need the core answer as if it had
    // nothing from then on.
    void DetachComponentHandler();

private:
    class CStateDirty : public Corvel::Audio::Plugin::IStateChangeNotifier
    {
    public:
        explicit CStateDirty(CVST3Controller& owner) : m_Owner(owner) {}
        void NotifyStateChanged() override { m_Owner.OnStateDirty(); }

    private:
        CVST3Controller& m_Owner;
    };

    void OnStateDirty();
    void OnIdleOutputs();
    bool IsPluginParam(VST3::ParamID id) const;
    CVST3ParamAdapter* GetPluginAdapter(VST3::ParamID id);
    bool FillParameterInfo(VST3::int32 index, VST3::ParameterInfo& info);
    // The host calls on its UI thread also hand over what waits in the notifier.
    void DeliverIfUIThread();
    std::int32_t GetPluginParamCount() const;

    CVST3Plug* m_pComponent;
    // Written on the UI thread, read where the core reports a dirty state.
    std::atomic<VST3::IComponentHandler*> m_pHandler{nullptr};
    std::atomic<VST3::IComponentHandler2*> m_pHandler2{nullptr};
    std::atomic<VST3::uint32> m_RefCount{1};
    std::unique_ptr<std::atomic<double>[]> m_ControllerValues;
    std::unique_ptr<std::atomic<double>[]> m_ProgramChangeValues;
    VST3::ParamID m_FirstProgramChangeID = 0;
    VST3::ParamID m_FirstControllerID = 0;
    Corvel::Audio::Plugin::CAudioPluginInternalsBase& m_Core;
    // Cleared by DetachComponentHandler: the component and its core are going, while the
    // host may still hold the controller.
    std::atomic<bool> m_CoreAttached{true};
    // Set while a view shows the core's own editor; shared with that view, which may outlive
    // the controller where no component holds the two together.
    std::shared_ptr<std::atomic<bool>> m_pCoreEditorClaimed = std::make_shared<std::atomic<bool>>(false);
    // Before the adapters, which queue into it.
    CVST3HostNotifier m_Notifier;
    std::unique_ptr<CVST3ParamsAdapter> m_pInputs;
    std::unique_ptr<CConstVST3ParamsAdapter> m_pOutputs;
    Corvel::Core::TCommand<CVST3Controller> m_IdleOutputsCommand{this, &CVST3Controller::OnIdleOutputs};
    CStateDirty m_StateDirty{*this};
    Corvel::Core::ICommand* m_pRefreshCommand;
};

} // namespace CorvelExt::VST3Plugin
