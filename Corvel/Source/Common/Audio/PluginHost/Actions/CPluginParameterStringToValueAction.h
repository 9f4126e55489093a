#pragma once

#include "Audio/PluginHost/Actions/CPluginParameterTextAction.h"

namespace Corvel::Audio::PluginHost {

// Reads a text typed for a parameter of a slot's plug-in through that parameter's own
// conversion and writes the position it gives into a model parameter; with "sync" the
// text is then rewritten as the plug-in shows that value, and typing in the string is
// one edit gesture on the position.
class CPluginParameterStringToValueAction : public CPluginParameterTextAction
{
public:
    CPluginParameterStringToValueAction();
    ~CPluginParameterStringToValueAction() override;

    void Execute() override;
    // True when the slot, both parameters and the string resolved.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;

private:
    const IConstParam* GetPositionParam() const override { return m_pPositionParam; }
    void OnStringCaptureBegun();
    void OnStringCaptureEnded();

    IParam* m_pPositionParam = nullptr;
    Core::TCommand<CPluginParameterStringToValueAction> m_StringCaptureBegun;
    Core::TCommand<CPluginParameterStringToValueAction> m_StringCaptureEnded;
};

using CPluginParameterStringToValueActionFactory = TPluginParameterTextActionFactory<CPluginParameterStringToValueAction>;

} // namespace Corvel::Audio::PluginHost
