#pragma once

#include "Audio/DSP/CFilterChain.h"

namespace PluginsFilters
{

// The product's main filter: pickup section, body comb, brightness, output gain, volume
// and tone in series, driven by fourteen host-visible parameters. Everything is built by
// the constructor; the chain is never restructured afterwards.
class CStrumfold : public Corvel::Audio::DSP::CFilterChain
{
public:
    // Host-visible parameter indexes; the order is what hosts and state documents see.
    enum EParam : std::int32_t
    {
        kPickupEnabled = 0,
        kPickupFrom,
        kPickupTo,
        kAmount,
        kCustomX,
        kCustomY,
        kBodyEnabled,
        kBodyThickness,
        kBodyAmount,
        kBrightness,
        kGain,
        kVolume,
        kTone,
        kBodyPhase,
        kParamCount
    };

    // Items of the outer chain in processing order.
    enum EItem : std::int32_t
    {
        kPickupSectionItem = 0,
        kBodyItem,
        kBrightnessItem,
        kGainItem,
        kLevelItem,
        kVolumeShelfItem,
        kToneItem,
        kItemCount
    };

    CStrumfold();
    CStrumfold& operator=(const CStrumfold&) = delete;
    ~CStrumfold() override;

    // A freshly built chain with default values: nothing of this one is copied.
    Corvel::Audio::DSP::IFilter* Clone() const override;

    // Read access to the built items, for inspection.
    const Corvel::Audio::DSP::IFilter* GetItemFilter(std::int32_t item) const;
    bool IsItemBypassed(std::int32_t item) const;
    // Stages of the pickup section (0 to 7, the simulator last), for inspection.
    bool IsPickupStageBypassed(std::int32_t stage) const;

private:
    void Build();
};

} // namespace PluginsFilters
