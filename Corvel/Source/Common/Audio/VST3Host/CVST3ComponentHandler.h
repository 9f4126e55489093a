#pragma once

#include <atomic>

#include "Platform/VST3/CFObject.h"
#include "Platform/VST3/VST3Controller.h"

namespace Corvel::Audio::VST3Host
{

class CVST3HostParamsAdapter;

// The host side a hosted plug-in's edit controller reports its edits to. Edit gestures and
// values become capture and value events of the hosted parameters; changed parameter
// values are read back into the parameters' cache; every other request is answered with a
// fixed result. Takes no lock: the controller may call from any thread.
// Reference-counted: release, never delete.
class CVST3ComponentHandler : public VST3::CFObject,
                              public VST3::IComponentHandler,
                              public VST3::IUnitHandler,
                              public VST3::IComponentHandler2
{
public:
    // The collection is not owned (may be null) and must stay alive until Disconnect.
    explicit CVST3ComponentHandler(CVST3HostParamsAdapter* params);

    VST3::tresult queryInterface(const char* iid, void** obj) override;
    VST3::uint32 addRef() override;
    VST3::uint32 release() override;
    const char* GetClassName() const override;
    const char* GetBaseClassName() const override;

    // IUnitHandler: nothing to do.
    VST3::tresult notifyUnitSelection(VST3::UnitID unitId) override;
    VST3::tresult notifyProgramListChange(VST3::ProgramListID listId, VST3::int32 programIndex) override;

    // IComponentHandler
    VST3::tresult beginEdit(VST3::ParamID id) override;
    VST3::tresult performEdit(VST3::ParamID id, VST3::ParamValue valueNormalized) override;
    VST3::tresult endEdit(VST3::ParamID id) override;
    // Only kParamValuesChanged is acted on (the parameters' values are read back from the
    // controller); a changed latency or parameter list is not picked up.
    VST3::tresult restartComponent(VST3::int32 flags) override;

    // IComponentHandler2
    VST3::tresult setDirty(VST3::TBool state) override;
    // kNotImplemented.
    VST3::tresult requestOpenEditor(VST3::FIDString name) override;
    VST3::tresult startGroupEdit() override;
    VST3::tresult finishGroupEdit() override;

    // Forgets the collection: later edits are answered but do nothing.
    void Disconnect();

    static constexpr const char* kClassName = "CVST3ComponentHandler";

protected:
    ~CVST3ComponentHandler() override;

private:
    std::atomic<CVST3HostParamsAdapter*> m_pParams;
};

} // namespace Corvel::Audio::VST3Host
