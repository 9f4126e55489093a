/*
 * Simulates a change of pickup by driving a hosted equaliser plug-in with the settings of a stock
 * model or of a blend from the custom planes. The plug-in's factory is registered once per
 * process, and this has to happen before the base constructor looks the class up. Both
 * constructors then run CommonSetup, which loads the stock models, declares the parameters and
 * builds the planes, so the audio thread finds them ready. When a parameter changes,
 * ApplyParamsToPlugin wraps the hosted processor as an IHostedParams target, SendModel writes the
 * whole setting into it, and the base finishes the update.
 */
#include "PluginsFilters/CPickupSimFilter.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"
#include "Audio/DSP/Filters/CSimpleEQ.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Audio/Plugin/SharedAudioPluginFactory.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CParamValueToText.h"
#include "DataModel/ParamValueFunctions.h"
#include "PluginsFilters/CCustomPickupPlanes.h"
#include "PluginsFilters/StockPickupModels.h"
#include "Runtime/CObjectsFactory.h"

#include <cmath>
#include <mutex>
#include <new>

namespace PluginsFilters
{

namespace
{

using Corvel::Audio::DSP::CFilterProductInfo;
using Corvel::Audio::DSP::CParamsValues;
using Corvel::Audio::DSP::CProcessInfo;
using Corvel::Audio::DSP::IFilter;
using Corvel::DataModel::Objects::CEnumToText;
using Corvel::DataModel::Objects::CParamInfo;
using Corvel::DataModel::Objects::CParamValueToText;
using Corvel::DataModel::Objects::IConstParamInfo;
using Corvel::DataModel::Objects::kParamInteger;
using Corvel::DataModel::Objects::kParamReal;

// The place in this list is the value of "Pickup To": "Single Hot" is 0, "AC Small" 26, "E-Custom"
// 27 and "AC-Custom" 28. The names therefore have to stay in the order of the stock models, with
// the two custom entries last.
constexpr const char* kPickupToNames = "Single Hot;Single Vintage;Single Modern;Single Active;Single "
                                       "Tele;Single Neck+Mid;Single Bridge+Mid;P90;P90J;"
                                       "Vintagebucker;Classicbucker;Rickybucker;Modernbucker;Railsbucker;"
                                       "Brightbucker;Widebucker;Wide (Jazz);Jazz Box;"
                                       "Piezo;AC Sim 1;AC Sim 2;AC Vintage Dread;AC Modern Dread;AC Jumbo;AC "
                                       "Mini Jumbo;AC 000;AC Small;E-Custom;"
                                       "AC-Custom";

const CFilterProductInfo& GetPickupSimProductInfo()
{
    static const CFilterProductInfo info(Corvel::Audio::DSP::Filters::kBuiltInFilterVendor, "Pickup Sim",
                                         "1.1", Corvel::Audio::DSP::Filters::kBuiltInFilterCopyright, "",
                                         Corvel::Audio::DSP::Filters::kBuiltInFilterCategory, "");
    return info;
}

// The value stays in percent: SendModel scales the mix by 0.01 itself, while Custom X and Custom Y
// go to the planes as 0 to 100.
CParamInfo MakePercent(const char* name, double defaultValue, const char* format)
{
    return CParamInfo(kParamReal, name, "%", "",
                      new (std::nothrow) CParamValueToText(format, false, "{value}"), 0.0, 100.0,
                      defaultValue);
}

// The hosted plug-in's processor seen as the target of a parameter set.
class CProcessorParams final : public CPickupSimFilter::IHostedParams
{
public:
    // Keeps references only, so it must not outlive the processor; ApplyParamsToPlugin makes one
    // on the stack for each update. The cast selects the const GetParameters, which gives the
    // read-only list.
    explicit CProcessorParams(Corvel::Audio::Plugin::IAudioProcessor& processor)
        : m_Processor(processor),
          m_Params(static_cast<const Corvel::Audio::Plugin::IAudioProcessor&>(processor).GetParameters())
    {
    }

    std::int32_t GetCount() const override { return m_Params.GetCount(); }
    const IConstParamInfo& GetInfo(std::int32_t index) const override
    {
        return m_Params.GetAt(index).GetInfo();
    }
    void Send(std::int32_t index, double value) override { m_Processor.SetParameterValue(index, value); }

private:
    Corvel::Audio::Plugin::IAudioProcessor& m_Processor;
    const Corvel::Containers::IConstVector<Corvel::Audio::Plugin::IAudioProcessor::Parameter>& m_Params;
};

using CPickupPluginFactory =
    Corvel::Audio::Plugin::SharedAudioPluginFactory<Corvel::Audio::DSP::Filters::CSimpleEQ,
                                                    Corvel::Audio::DSP::Filters::CSimpleEQ::Create>;

// The process's one registration of the built-in "Pickup" plug-in, undone at exit.
class CPickupPluginRegistration
{
public:
    // Options and editor maker are set before registering, so the factory is complete by the time
    // a lookup can reach it. Any failure leaves m_pFactory null, which is what IsRegistered
    // reports.
    CPickupPluginRegistration()
    {
        const Corvel::Audio::Plugin::CPackageInfo package("Ferrand Audio", "Ferrand's Strumfold", "Pickup");
        // Flags 4: the plug-in's folders are not created.
        auto* factory = new (std::nothrow)
            CPickupPluginFactory(CPickupSimFilter::kPickupPluginClassID, package,
                                 Corvel::Audio::DSP::Filters::CSimpleEQ::CSettings{2, 3}, 4);
        if (factory == nullptr)
            return;
        // No undo steps and no editor: the plug-in is only ever driven by its simulator.
        factory->GetOptions().undoHistorySize = 0;
        factory->SetEditorMaker([]() -> Corvel::Audio::Plugin::ICustomPluginGUI* { return nullptr; });
        // A refused factory still belongs to this object and is deleted here.
        if (!Corvel::Runtime::RegisterObjectFactory(CPickupSimFilter::kPickupPluginClassID,
                                                    Corvel::Audio::Plugin::IAudioPlugin::kInterfaceID,
                                                    factory))
        {
            delete factory;
            return;
        }
        m_pFactory = factory;
    }
    // A copy would unregister the class and delete the factory a second time.
    CPickupPluginRegistration(const CPickupPluginRegistration&) = delete;
    CPickupPluginRegistration& operator=(const CPickupPluginRegistration&) = delete;
    ~CPickupPluginRegistration()
    {
        if (m_pFactory == nullptr)
            return;
        // Unregistered before it is deleted, so that a lookup cannot return a factory that is
        // already gone.
        Corvel::Runtime::UnregisterObjectFactory(CPickupSimFilter::kPickupPluginClassID,
                                                 Corvel::Audio::Plugin::IAudioPlugin::kInterfaceID);
        delete m_pFactory;
    }

    bool IsRegistered() const { return m_pFactory != nullptr; }

private:
    CPickupPluginFactory* m_pFactory = nullptr;
};

// Made once, by the first simulator, before its base looks the class up.
const CPickupPluginRegistration& RegisterPickupPlugin()
{
    // A function-local static is initialized once even if several threads arrive together, and
    // destroyed at normal exit, which undoes the registration.
    static const CPickupPluginRegistration registration;
    return registration;
}

// Lets the registration run inside the argument list of the base constructor, the last place that
// is still ahead of the base. The ID comes back even when registration failed;
// IsPickupPluginRegistered tells the two cases apart.
const char* RegisteredPickupClassID()
{
    RegisterPickupPlugin();
    return CPickupSimFilter::kPickupPluginClassID;
}

// One dirty flag is enough, because SendModel sends a complete setting whichever parameter moved.
bool AnyParamChanged(const Corvel::Audio::DSP::IConstFilterProperties& properties)
{
    const auto& flags = properties.GetDirtyFlags(Corvel::Audio::DSP::kParamsKind);
    for (std::int32_t i = 0; i < flags.GetCount(); ++i)
        if (flags.GetAt(i).IsDirty())
            return true;
    return false;
}

} // namespace

CPickupSimFilter::CPickupSimFilter(std::int32_t channels)
    : CBuiltInPluginDSPFilter(CProcessInfo(channels, channels), RegisteredPickupClassID())
{
    CommonSetup();
}

CPickupSimFilter::CPickupSimFilter(const CPickupSimFilter& other)
    : IFilter(other), CBuiltInPluginDSPFilter(other)
{
    // The base copy leaves the configurations out; a clone offers what its source did.
    SetIOConfiguration(CProcessInfo(other.GetIOConfigurations()));
    CommonSetup();
}

CPickupSimFilter::~CPickupSimFilter() = default;

// Runs for new filters and for clones alike; a clone reads the stock models again instead of
// copying the table.
void CPickupSimFilter::CommonSetup()
{
    SetProductInfo(GetPickupSimProductInfo());

    const CParamsValues prototype(kPickupParamCount);
    m_Models.clear();
    m_Models.reserve(static_cast<std::size_t>(kStockPickupModelCount));
    for (std::int32_t i = 0; i < kStockPickupModelCount; ++i)
        m_Models.emplace_back(prototype);
    // The addresses are taken once the vector has its final size, since growth could move the
    // elements.
    CParamsValues* models[kStockPickupModelCount];
    for (std::int32_t i = 0; i < kStockPickupModelCount; ++i)
        models[i] = &m_Models[static_cast<std::size_t>(i)];
    ReadStockPickupModels(models, kStockPickupModelCount);

    ReserveParams(kParamCount);
    // The order of these calls gives the parameters their indices and has to match the constants
    // SendModel reads with. The maximum is the model count plus 1, which makes room for the two
    // custom entries: 27 models give 0 to 28.
    AddParam(CParamInfo(kParamInteger, "Pickup To", "", "", new (std::nothrow) CEnumToText(kPickupToNames),
                        0.0, static_cast<double>(m_Models.size() + 1), 0.0));
    AddParam(MakePercent("Pickup Mix", 100.0, "%.0f"));
    AddParam(MakePercent("Custom X", 50.0, "%.2f"));
    AddParam(MakePercent("Custom Y", 50.0, "%.2f"));

    // Done here because ComputeCustomVector never builds anything itself. If the build fails, the
    // filter still works with the stock models, and a custom choice sends nothing.
    CCustomPickupPlanes::Build();
}

// Construction allocates further memory for the model table, so the exception is caught around the
// whole expression; a nothrow new would cover the object's own storage alone.
IFilter* CPickupSimFilter::Clone() const
{
    try
    {
        return new CPickupSimFilter(*this);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// Registers on demand, so the answer does not depend on a simulator having been made before.
bool CPickupSimFilter::IsPickupPluginRegistered()
{
    return RegisterPickupPlugin().IsRegistered();
}

// Null for an index outside the table. The pointer refers to this filter's own table and ends with
// it.
const CParamsValues* CPickupSimFilter::GetStockModel(std::int32_t index) const
{
    return index >= 0 && index < GetStockModelCount() ? &m_Models[static_cast<std::size_t>(index)] : nullptr;
}

std::int32_t CPickupSimFilter::ModelIndexFromValue(double pickupTo) // audio thread
{
    // Documents and MIDI can carry anything: never index past the table.
    if (!(pickupTo >= 0.0))
        return 0;
    // Rounds to the nearest entry, halves upwards: 3.4 gives 3 and 3.5 gives 4. The upper bound is
    // tested while the value is still a double, because converting one too large for the integer
    // type is undefined.
    const double rounded = std::floor(pickupTo + 0.5);
    return rounded >= kAcousticCustom ? kAcousticCustom : static_cast<std::int32_t>(rounded);
}

// Turns a position from a custom plane, 0 to 1, into the hosted parameter's own unit and range.
double CPickupSimFilter::ValueFromPosition(const IConstParamInfo& info, double position) // audio thread
{
    const double value = info.GetPositionMapper()->PositionToValue(position);
    // A mapper of another kind may leave the value between steps; the type decides.
    return Corvel::DataModel::Objects::QuantizeParamValue(info.GetValueType(), value, info.GetMinValue(),
                                                          info.GetMaxValue());
}

// Stock models hold values in the hosted parameters' own units and are sent as they are, from
// parameter 0 on; custom vectors hold positions and have to be converted first. In both cases the
// mix scales the gain-like parameters alone: at a mix of 50 a gain of 12 is sent as 6, while the
// other parameters keep the model's values.
void CPickupSimFilter::SendModel(const Corvel::Containers::IConstValueVector<double>& values,
                                 IHostedParams& target) const // audio thread
{
    const std::int32_t model = ModelIndexFromValue(values.GetValue(kPickupToParam));
    const double mix = values.GetValue(kPickupMixParam) * 0.01;
    const std::int32_t hostedCount = target.GetCount();

    if (model < GetStockModelCount())
    {
        const CParamsValues& stock = m_Models[static_cast<std::size_t>(model)];
        // Bounded by both counts, so a hosted plug-in with fewer parameters is not written past
        // its end.
        for (std::int32_t i = 0; i < stock.GetCount() && i < hostedCount; ++i)
        {
            const double value = stock.GetValue(i);
            target.Send(i, IsGainLikePickupParam(i) ? value * mix : value);
        }
        return;
    }

    double positions[CCustomPickupPlanes::kValueCount];
    // ModelIndexFromValue caps the index at kAcousticCustom, so what is neither a stock model nor
    // kElectricCustom is the acoustic plane.
    const auto plane =
        model == kElectricCustom ? CCustomPickupPlanes::kElectric : CCustomPickupPlanes::kAcoustic;
    // Without a built plane the array holds zeros; returning leaves the hosted plug-in on its last
    // setting instead of sending them.
    if (!CCustomPickupPlanes::ComputeCustomVector(plane, values.GetValue(kCustomXParam),
                                                  values.GetValue(kCustomYParam), positions))
        return;
    // The custom planes leave the hosted plug-in's own "Bypass" alone.
    for (std::int32_t k = 0; k < CCustomPickupPlanes::kValueCount; ++k)
    {
        const std::int32_t index = k + 1;
        if (index >= hostedCount)
            break;
        const double value = ValueFromPosition(target.GetInfo(index), positions[k]);
        target.Send(index, IsGainLikePickupParam(index) ? value * mix : value);
    }
}

void CPickupSimFilter::ApplyParamsToPlugin(
    const Corvel::Audio::DSP::IConstFilterProperties& properties) // audio thread
{
    Corvel::Audio::Plugin::IAudioPlugin* plugin = GetPlugin();
    // Blocks without a parameter change skip the resend, so the hosted plug-in is not given the
    // same setting over and over.
    if (plugin != nullptr && AnyParamChanged(properties))
    {
        CProcessorParams target(plugin->GetAudioProcessor());
        SendModel(properties.GetParamsValues(), target);
    }
    // The base call runs in every case, after the new values are sent and also when there is no
    // plug-in or no change.
    CBuiltInPluginDSPFilter::ApplyParamsToPlugin(properties);
}

} // namespace PluginsFilters
