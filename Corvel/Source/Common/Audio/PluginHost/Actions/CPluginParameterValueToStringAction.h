#pragma once

#include "Audio/PluginHost/Actions/CPluginParameterTextAction.h"

namespace Corvel::Audio::PluginHost {

// Writes into a string the text a slot's plug-in shows for one of its parameters at the
// position a model parameter holds, with the unit; with "sync" again whenever the slot,
// the index or the position changes.
class CPluginParameterValueToStringAction : public CPluginParameterTextAction
{
public:
    void Execute() override;
    // True when the slot, both parameters and the string resolved.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;

private:
    const IConstParam* GetPositionParam() const override { return m_pPositionParam; }

    IConstParam* m_pPositionParam = nullptr;
};

using CPluginParameterValueToStringActionFactory = TPluginParameterTextActionFactory<CPluginParameterValueToStringAction>;

} // namespace Corvel::Audio::PluginHost
