#pragma once

#include "Audio/PluginHost/CBuiltInPluginDSPFilter.h"
#include "DataModel/CParamsValues.h"
#include "DataModel/IConstParamInfo.h"

#include <cstdint>
#include <vector>

namespace PluginsFilters
{

// Swaps the sound of the played pickup for another model's: hosts the built-in "Pickup"
// equaliser plug-in and drives its 22 parameters from a stock model or a blend on one of
// the two custom pickup planes, scaled by "Pickup Mix". No signal processing of its own.
class CPickupSimFilter : public Corvel::Audio::PluginHost::CBuiltInPluginDSPFilter
{
public:
    enum EParam : std::int32_t
    {
        kPickupToParam = 0,
        kPickupMixParam,
        kCustomXParam,
        kCustomYParam,
        kParamCount
    };

    // "Pickup To" values past the stock models.
    static constexpr std::int32_t kElectricCustom = 27;
    static constexpr std::int32_t kAcousticCustom = 28;

    // Class identifier of the hosted built-in plug-in.
    static constexpr const char* kPickupPluginClassID = "{1EBCA44C-82F3-4B3C-B126-DE74D0FA2BF3}";

    // What the filter writes into the hosted plug-in: its parameter count and
    // descriptors, and the plain value of one parameter.
    class IHostedParams
    {
    public:
        virtual std::int32_t GetCount() const = 0;
        virtual const Corvel::DataModel::Objects::IConstParamInfo& GetInfo(std::int32_t index) const = 0;
        virtual void Send(std::int32_t index, double value) = 0; // audio thread
    protected:
        ~IHostedParams() = default;
    };

    explicit CPickupSimFilter(std::int32_t channels = 2);
    CPickupSimFilter& operator=(const CPickupSimFilter&) = delete;
    ~CPickupSimFilter() override;

    // Its own hosted plug-in and a re-read model table; values are not copied.
    Corvel::Audio::DSP::IFilter* Clone() const override;

    // Sends the hosted plug-in the whole parameter set for these input values when any
    // of them changed, then lets the base forward what it maps.
    void ApplyParamsToPlugin(
        const Corvel::Audio::DSP::IConstFilterProperties& properties) override; // audio thread

    // The whole parameter set for the input values (indexed as EParam), sent to target.
    void SendModel(const Corvel::Containers::IConstValueVector<double>& values,
                   IHostedParams& target) const; // audio thread

    // The model table entry for a "Pickup To" value: 0 to 28 after rounding; anything
    // else, NaN included, is clamped into that range (NaN to 0).
    static std::int32_t ModelIndexFromValue(double pickupTo); // audio thread

    // A plane position (0 to 1, or slightly beyond) → plain value of the described
    // parameter: its own position mapping, then snapped by its value type.
    static double ValueFromPosition(const Corvel::DataModel::Objects::IConstParamInfo& info,
                                    double position); // audio thread

    std::int32_t GetStockModelCount() const { return static_cast<std::int32_t>(m_Models.size()); }
    const Corvel::Audio::DSP::CParamsValues* GetStockModel(std::int32_t index) const;

    // Registers the built-in "Pickup" plug-in when no simulator did yet; true when the
    // process has it.
    static bool IsPickupPluginRegistered();

private:
    CPickupSimFilter(const CPickupSimFilter& other);

    void CommonSetup();

    std::vector<Corvel::Audio::DSP::CParamsValues> m_Models;
};

} // namespace PluginsFilters
