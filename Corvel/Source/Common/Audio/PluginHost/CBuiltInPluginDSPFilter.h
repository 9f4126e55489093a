#pragma once

#include "Audio/DSP/CFilterChain.h"
#include "Audio/PluginHost/CBuiltInPluginPropertyValue.h"
#include "Audio/PluginHost/CPluginsChainFilter.h"
#include "Core/CCharString.h"

#include <cstdint>
#include <vector>

namespace Corvel::Audio::PluginHost {

// Runs a built-in plug-in inside a filter chain as if it were a filter: a chain of one
// item, a plugins chain whose single slot holds the plug-in through an embedded
// built-in slot. Changed chain parameters are forwarded to the hosted plug-in's
// parameters through a mapping that derived classes fill, or through their own
// ApplyParamsToPlugin; the chain's set-up reaches the slot, which prepares the plug-in.
// The hosted plug-in gets each changed value before the block, without a ramp.
class CBuiltInPluginDSPFilter : public DSP::CFilterChain
{
public:
    // Where chain input parameter i goes: the hosted parameter index (negative for
    // none), its value passed as it is or through the two descriptions' positions.
    struct CParamMapping
    {
        std::int32_t pluginParamIndex = -1;
        bool mapByPosition = false;
    };

    CBuiltInPluginDSPFilter& operator=(const CBuiltInPluginDSPFilter&) = delete;
    ~CBuiltInPluginDSPFilter() override;

    // A new filter of this class with a new plug-in in its default state.
    IFilter* Clone() const override;
    // The chain's set-up, then the slot's: its metadata and the audio set-up.
    void Setup(const DSP::CProcessSetup& setup, double sampleRate) override;
    void SetInputParams(const DSP::IConstFilterProperties& properties) override; // audio thread
    void ProcessNoSilenceCheck(const DSP::CProcessData& data) override;         // audio thread
    bool Process(const DSP::CProcessData& data) override;                       // audio thread

    // Null when the plug-in could not be created.
    Plugin::IAudioPlugin* GetPlugin() const;

    // Forwards the changed chain parameters that the mapping sends to the plug-in.
    virtual void ApplyParamsToPlugin(const DSP::IConstFilterProperties& properties); // audio thread
    // The value that chain parameter index sends to the hosted parameter described.
    virtual double ConvertParamValue(std::int32_t index, const DataModel::Objects::IConstParamInfo& hosted,
                                     double value) const; // audio thread

protected:
    // Creates the plug-in of that class identifier and the chain's item.
    CBuiltInPluginDSPFilter(const DSP::IProcessInfo& configuration, const char* classID);
    // A fresh plug-in of the same class: state, mapping and I/O configuration are not
    // copied.
    CBuiltInPluginDSPFilter(const CBuiltInPluginDSPFilter& other);

    // Filled by derived classes while they are built; never resized afterwards.
    std::vector<CParamMapping>& GetParamMapping() { return m_ParamMapping; }
    CBuiltInPluginPropertyValue& GetPluginSlot() { return m_Slot; }
    DSP::Filters::CPluginsChainFilter* GetPluginsChain() const { return m_pChain; }

private:
    void CreatePluginAndItem();

    CBuiltInPluginPropertyValue m_Slot;
    Core::CCharString m_ClassID;
    std::vector<CParamMapping> m_ParamMapping;
    // Owned by the chain's item.
    DSP::Filters::CPluginsChainFilter* m_pChain = nullptr;
};

} // namespace Corvel::Audio::PluginHost
