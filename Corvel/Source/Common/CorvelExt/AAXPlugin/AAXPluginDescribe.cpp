#include "CorvelExt/AAXPlugin/AAXPluginDescribe.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/IConstFilterProductInfo.h"
#include "Audio/DSP/IFilter.h"
#include "Audio/DSP/IOConfigurationSelection.h"
#include "Audio/DSP/IProcessInfo.h"
#include "Audio/Plugin/PluginFolders.h"
#include "Core/CStringTokenizer.h"
#include "CorvelExt/AAXPlugin/AAXPluginUtils.h"
#include "CorvelExt/AAXPlugin/CAAXPluginAlgo.h"
#include "CorvelExt/AAXPlugin/CAAXPluginGUI.h"
#include "CorvelExt/AAXPlugin/CAAXPluginParameters.h"
#include "Graphics/AbbreviateText.h"
#include "Platform/AAX/AAX_CHostServices.h"
#include "Platform/AAX/AAX_ICollection.h"
#include "Platform/AAX/AAX_IComponentDescriptor.h"
#include "Platform/AAX/AAX_IDescriptionHost.h"
#include "Platform/AAX/AAX_IFeatureInfo.h"
#include "Platform/AAX/AAX_IPropertyMap.h"
#include "PluginsFilters/StrumfoldProduct.h"
#include "System/CDirectoryWalker.h"
#include "System/FileHelpers.h"
#include "System/ModulePath.h"
#include "System/PathHelpers.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace CorvelExt::AAXPlugin
{

namespace
{

namespace DSP = Corvel::Audio::DSP;
namespace Plugin = Corvel::Audio::Plugin;
using Corvel::Core::CCharString;

// Reports go to the host under this source name.
constexpr const char* kSourceName = "AAXPluginDescribe";

// Effect properties.
constexpr AAX_EProperty kSupportsSideChainProperty = 116;
constexpr AAX_EProperty kEffectProperty308 = 308;
constexpr AAX_EProperty kEffectProperty309 = 309;
// Component properties beside the named ones.
constexpr AAX_EProperty kComponentProperty60 = 60;
constexpr AAX_EProperty kAudioSuiteProperty110 = 110;

constexpr std::uint32_t kAllMIDIChannels = 0xFFFF;

// The first stem-format code that hosts without a stem-format answer do not know.
constexpr std::int32_t kFirstNewerStemFormat = 0xD0000;
// Hosts list this variant-2 layout under the variant-1 code of nine channels.
constexpr AAX_EStemFormat kQuadVariant2Stem = 0xE0004;
constexpr AAX_EStemFormat kQuadVariant2Query = 0x120009;

void Report(std::int32_t line, const char* note)
{
    AAX_CHostServices::HandleAssertFailure(kSourceName, line, note);
}

// Reports a failed call and hands its result on.
AAX_Result Checked(AAX_Result err, std::int32_t line)
{
    if (err != AAX_SUCCESS)
        Report(line, "err == AAX_SUCCESS");
    return err;
}

#define CHECKED(call) Checked((call), __LINE__)

AAX_EStemFormat StemFormat(std::int32_t variant, std::int32_t channels)
{
    return static_cast<AAX_EStemFormat>(Stem(variant, channels));
}

AAX_CPropertyValue PropertyValue(std::uint32_t code)
{
    return static_cast<AAX_CPropertyValue>(code);
}

// Output bus k keeps the variant when it is as wide as bus 0, else takes the plain layout.
AAX_EStemFormat OutputBusStemFormat(const DSP::IIOConfiguration& configuration, std::int32_t variant,
                                    std::int32_t bus)
{
    const auto& buses = configuration.GetOutputBuses();
    const std::int32_t channels = buses.GetAt(bus).GetChannelCount();
    const bool likeFirst = channels == buses.GetAt(0).GetChannelCount();
    return StemFormat(likeFirst ? variant : 0, channels);
}

bool BusesAllowVariant(const Corvel::Containers::IConstVector<DSP::IBusInfo>& buses, std::int32_t variant)
{
    for (std::int32_t k = 0; k < buses.GetCount(); ++k)
        if (!VariantAllowsChannels(variant, buses.GetAt(k).GetChannelCount()))
            return false;
    return true;
}

bool ConfigurationAllowsVariant(const DSP::IIOConfiguration& configuration, std::int32_t variant)
{
    const auto& inputBuses = configuration.GetInputBuses();
    const auto& outputBuses = configuration.GetOutputBuses();
    if (inputBuses.GetCount() == 0 && outputBuses.GetCount() == 0)
    {
        std::int32_t inputs = 0;
        std::int32_t outputs = 0;
        Plugin::ResolveDefaultChannelCounts(configuration, inputs, outputs);
        return VariantAllowsChannels(variant, inputs) && VariantAllowsChannels(variant, outputs);
    }
    return BusesAllowVariant(inputBuses, variant) && BusesAllowVariant(outputBuses, variant);
}

bool HostAcceptsInputs(const DSP::IIOConfiguration& configuration, std::int32_t variant,
                       const AAX_IFeatureInfo* featureInfo)
{
    const auto& buses = configuration.GetInputBuses();
    if (buses.GetCount() == 0)
    {
        const std::int32_t inputs = configuration.GetInputs().GetCount();
        return inputs == 0 || AcceptsStemFormat(featureInfo, StemFormat(variant, inputs));
    }
    return AcceptsStemFormat(featureInfo, StemFormat(variant, buses.GetAt(0).GetChannelCount()));
}

bool HostAcceptsOutputs(const DSP::IIOConfiguration& configuration, std::int32_t variant,
                        const AAX_IFeatureInfo* featureInfo)
{
    const auto& buses = configuration.GetOutputBuses();
    if (buses.GetCount() == 0)
    {
        const std::int32_t outputs = configuration.GetOutputs().GetCount();
        return outputs == 0 || AcceptsStemFormat(featureInfo, StemFormat(variant, outputs));
    }
    for (std::int32_t k = 0; k < buses.GetCount(); ++k)
        if (!AcceptsStemFormat(featureInfo, OutputBusStemFormat(configuration, variant, k)))
            return false;
    return true;
}

void AddEffectProperties(const DSP::IProcessInfo& configurations, AAX_IEffectDescriptor* effect,
                         const CAAXProductDescription& product)
{
    AAX_IPropertyMap* properties = effect->NewPropertyMap();
    if (properties == nullptr)
        return;
    if (SupportsSideChain(configurations))
        CHECKED(properties->AddProperty(kSupportsSideChainProperty, 1));
    if (product.options.aaxEffectProperty308)
        CHECKED(properties->AddProperty(kEffectProperty308, 1));
    CHECKED(properties->AddProperty(kEffectProperty309, 1));
    CHECKED(effect->SetProperties(properties));
}

void AddPageTables(AAX_IEffectDescriptor* effect, const CAAXProductDescription& product)
{
    if (product.dataFolderPath.IsEmpty())
        return;
    CCharString folder(product.dataFolderPath);
    Corvel::System::AppendPathComponent(folder, "PageTables");
    if (!Corvel::System::IsDirectory(folder.GetString()))
        return;
    CHECKED(effect->AddResourceInfo(AAX_eResourceType_PageTableDirectory, folder.GetString()));
    Corvel::System::CDirectoryWalker walker(folder.GetString());
    for (walker.First(); !walker.IsEnd(); walker.Next())
    {
        const char* name = walker.GetCurrent();
        if (name == nullptr || walker.IsCurrentDirectory())
            continue;
        const std::unique_ptr<char[]> extension(Corvel::System::GetFileExtension(name));
        if (extension != nullptr && std::strcmp(extension.get(), ".xml") == 0)
            CHECKED(effect->AddResourceInfo(AAX_eResourceType_PageTable, name));
    }
}

// Calls add for every line of the effect's names, in order.
template <class TAdd> void ForEachEffectName(const CAAXProductDescription& product, TAdd add)
{
    if (product.productInfo == nullptr)
        return;
    const CCharString names = MakeEffectNames(*product.productInfo);
    Corvel::Core::CStringTokenizer lines(names, '\n');
    for (lines.First(); !lines.IsEnd(); lines.Next())
        add(lines.GetToken().GetString());
}

const char* ProductName(const CAAXProductDescription& product)
{
    return product.productInfo != nullptr ? product.productInfo->GetName() : "";
}

} // namespace

void GetProductDescription(CAAXProductDescription& description)
{
    description.productInfo = &PluginsFilters::GetFilterProductInfo();
    PluginsFilters::InitProductPluginOptions(description.options);
    description.manufacturerID = PluginsFilters::GetAAXManufacturerID();
    description.productID = PluginsFilters::GetAAXProductID();
    description.offersMonoComponent = PluginsFilters::OffersMonoComponent();
    description.createParameters = &CAAXPluginParameters::Create;
    description.createGUI = &CAAXPluginGUI::Create;
    char* dataFolder = Plugin::GetPluginDataFolderPath();
    description.dataFolderPath.AdoptBuffer(dataFolder);
}

bool AcceptsStemFormat(const AAX_IFeatureInfo* featureInfo, AAX_EStemFormat format)
{
    if (featureInfo != nullptr)
    {
        AAX_ESupportLevel level = AAX_eSupportLevel_Uninitialized;
        if (featureInfo->SupportLevel(level) == AAX_SUCCESS && level == AAX_eSupportLevel_ByProperty)
        {
            const std::unique_ptr<const AAX_IPropertyMap> formats = featureInfo->AcquireProperties();
            AAX_CPropertyValue value = 0;
            const AAX_EProperty asked = format == kQuadVariant2Stem ? kQuadVariant2Query : format;
            if (formats != nullptr && formats->GetProperty(asked, &value))
                return value == AAX_eSupportLevel_Supported;
        }
    }
    return format < kFirstNewerStemFormat;
}

CCharString MakeEffectNames(const DSP::IConstFilterProductInfo& productInfo)
{
    CCharString longName(productInfo.GetName());
    longName.Replace(" (Stereo)", "");
    longName.Replace(" (Mono)", " M");
    longName.Replace(" (Dual)", " Dual");
    longName.Replace("(Stereo)", "");
    longName.Replace("(Mono)", " M");
    longName.Replace("(Dual)", " Dual");

    CCharString shortName(productInfo.GetShortName());
    shortName.Replace(" (Stereo)", "");
    shortName.Replace(" (Mono)", "");
    shortName.Replace(" (Dual)", " Dual");
    shortName.Replace("(Stereo)", "");
    shortName.Replace("(Mono)", "");
    shortName.Replace("(Dual)", " Dual");

    CCharString names(Corvel::Graphics::AbbreviateText(longName.GetString(), 31).c_str());
    for (std::int32_t length : {16, 12, 8, 4})
    {
        names.Append("\n");
        names.Append(Corvel::Graphics::AbbreviateText(shortName.GetString(), length).c_str());
    }
    return names;
}

AAX_Result DescribeComponent(const DSP::IIOConfiguration& configuration, AAX_IComponentDescriptor* component,
                             std::int32_t number, std::int32_t variant, bool mono,
                             const CAAXProductDescription& product)
{
    if (component == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    CHECKED(component->AddDataInPort(kMasterBypassField, sizeof(std::int32_t), AAX_eDataInPortType_Packet));
    CHECKED(component->AddDataInPort(kAlgorithmField, sizeof(void*), AAX_eDataInPortType_Packet));
    CHECKED(component->AddAudioIn(kAudioInField));
    CHECKED(component->AddAudioOut(kAudioOutField));
    CHECKED(component->AddAudioBufferLength(kBufferLengthField));
    if (HasSideChainInput(configuration))
        CHECKED(component->AddSideChainIn(kSideChainField));

    const auto& outputBuses = configuration.GetOutputBuses();
    for (std::int32_t k = 1; k < outputBuses.GetCount(); ++k)
        CHECKED(component->AddAuxOutputStem(0, OutputBusStemFormat(configuration, variant, k),
                                            outputBuses.GetAt(k).GetName()));

    const std::string name = ProductName(product);
    CHECKED(
        component->AddMIDINode(kMIDIInField, AAX_eMIDINodeType_LocalInput, name.c_str(), kAllMIDIChannels));
    CHECKED(component->AddMIDINode(kMIDIOutField, AAX_eMIDINodeType_LocalOutput, (name + " Out").c_str(),
                                   kAllMIDIChannels));

    AAX_IPropertyMap* properties = component->NewPropertyMap();
    if (properties == nullptr)
    {
        Report(__LINE__, "properties");
        return AAX_ERROR_NULL_OBJECT;
    }
    CHECKED(properties->AddProperty(AAX_eProperty_ManufacturerID, PropertyValue(product.manufacturerID)));
    CHECKED(properties->AddProperty(AAX_eProperty_ProductID, PropertyValue(product.productID)));
    CHECKED(properties->AddProperty(kComponentProperty60, 1));

    std::int32_t inputs = 1;
    std::int32_t outputs = 1;
    if (!mono)
    {
        Plugin::ResolveDefaultChannelCounts(configuration, inputs, outputs);
        if (outputBuses.GetCount() > 0)
            outputs = outputBuses.GetAt(0).GetChannelCount();
        if (configuration.GetInputBuses().GetCount() > 0)
            inputs = configuration.GetInputBuses().GetAt(0).GetChannelCount();
    }
    CHECKED(properties->AddProperty(AAX_eProperty_InputStemFormat, StemFormat(variant, inputs)));
    CHECKED(properties->AddProperty(AAX_eProperty_OutputStemFormat, StemFormat(variant, outputs)));

    const Plugin::CAudioPluginOptions& options = product.options;
    if (options.aaxNativeTypeID)
    {
        const AAX_CPropertyValue id =
            options.aaxRawTypeIDs ? number : PropertyValue(FourCharCodeFromNumber(number));
        CHECKED(properties->AddProperty(AAX_eProperty_PlugInID_Native, id));
    }
    if (options.aaxAudioSuiteTypeID)
    {
        const AAX_CPropertyValue id =
            options.aaxRawTypeIDs ? number + 4096 : PropertyValue(FourCharCodeFromNumber(number + 1000));
        CHECKED(properties->AddProperty(AAX_eProperty_PlugInID_AudioSuite, id));
        if (!options.aaxOmitAudioSuiteProperty)
            CHECKED(properties->AddProperty(kAudioSuiteProperty110, 1));
    }
    return CHECKED(component->AddProcessProc_Native(&AAXProcessProc, properties, nullptr, nullptr));
}

AAX_Result DescribeComponent(const DSP::IIOConfiguration& configuration, AAX_IComponentDescriptor* component,
                             std::int32_t number, std::int32_t variant, bool mono)
{
    CAAXProductDescription product;
    GetProductDescription(product);
    return DescribeComponent(configuration, component, number, variant, mono, product);
}

AAX_Result DescribeEffect(const DSP::IProcessInfo& configurations, AAX_IEffectDescriptor* effect,
                          const AAX_IFeatureInfo* featureInfo, const CAAXProductDescription& product)
{
    if (effect == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    ForEachEffectName(product, [effect](const char* name) { CHECKED(effect->AddName(name)); });

    if (product.createParameters != nullptr)
        CHECKED(effect->AddProcPtr(reinterpret_cast<void*>(product.createParameters),
                                   kAAX_ProcPtrID_Create_EffectParameters));
    if (product.createGUI != nullptr)
        CHECKED(
            effect->AddProcPtr(reinterpret_cast<void*>(product.createGUI), kAAX_ProcPtrID_Create_EffectGUI));

    AddEffectProperties(configurations, effect, product);
    AddPageTables(effect, product);

    // Made once up front: an effect that cannot have components is not described at all.
    if (effect->NewComponentDescriptor() == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    const std::vector<std::int32_t> usable = GetUsableIOConfigurations(configurations);
    const std::int32_t count = Plugin::GetIOConfigurationCount(configurations);
    if (usable.empty())
        return AAX_ERROR_UNIMPLEMENTED;

    AAX_Result result = AAX_SUCCESS;
    std::int32_t number = 0;
    for (const std::int32_t d : usable)
        for (std::int32_t v = 0; v < kStemVariantCount; ++v)
        {
            const DSP::IIOConfiguration* configuration = Plugin::GetIOConfiguration(configurations, d);
            if (configuration == nullptr || !ConfigurationAllowsVariant(*configuration, v))
                continue;
            number = product.options.aaxRawTypeIDs ? v * count + d : d * 10 + v;
            if (!HostAcceptsInputs(*configuration, v, featureInfo) ||
                !HostAcceptsOutputs(*configuration, v, featureInfo))
                continue;
            AAX_IComponentDescriptor* component = effect->NewComponentDescriptor();
            if (component == nullptr)
                return AAX_ERROR_NULL_OBJECT;
            DescribeComponent(*configuration, component, number, v, false, product);
            result = CHECKED(effect->AddComponent(component));
        }

    if (usable.size() == 1 && product.offersMonoComponent)
    {
        std::int32_t inputs = 0;
        std::int32_t outputs = 0;
        Plugin::ResolveDefaultChannelCounts(configurations, inputs, outputs);
        if (inputs != 1 || outputs != 1)
        {
            AAX_IComponentDescriptor* component = effect->NewComponentDescriptor();
            if (component == nullptr)
                return AAX_ERROR_NULL_OBJECT;
            DescribeComponent(configurations, component, number + 1, 0, true, product);
            result = CHECKED(effect->AddComponent(component));
        }
    }
    return result;
}

AAX_Result DescribeEffect(const DSP::IProcessInfo& configurations, AAX_IEffectDescriptor* effect,
                          const AAX_IFeatureInfo* featureInfo)
{
    CAAXProductDescription product;
    GetProductDescription(product);
    return DescribeEffect(configurations, effect, featureInfo, product);
}

AAX_Result GetEffectDescriptions(AAX_ICollection* collection)
{
    if (collection == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    try
    {
        std::unique_ptr<const AAX_IFeatureInfo> featureInfo;
        if (const AAX_IDescriptionHost* host = collection->DescriptionHost())
            featureInfo = host->AcquireFeatureProperties(AAX_eFeature_StemFormat);

        AAX_IEffectDescriptor* effect = collection->NewDescriptor();
        if (effect == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        std::unique_ptr<DSP::IFilter> filter(PluginsFilters::CreateMainFilter());
        if (filter == nullptr)
            return AAX_ERROR_NULL_OBJECT;

        CAAXProductDescription product;
        GetProductDescription(product);
        CHECKED(effect->AddCategory(GetAAXCategory(product.productInfo->GetCategory())));
        AAX_Result result = DescribeEffect(filter->GetIOConfigurations(), effect, featureInfo.get(), product);
        // The filter only lent its configurations.
        filter.reset();
        if (result != AAX_SUCCESS)
            return result;

        Corvel::System::ModulePath module;
        Corvel::System::ModulePathOfFunction(module, reinterpret_cast<const void*>(&GetEffectDescriptions));
        std::string identifier = PluginsFilters::GetEffectIDPrefix();
        identifier += ".";
        identifier += Corvel::System::FileNamePart(module);
        Corvel::System::FreeModulePathString(module);
        result = collection->AddEffect(identifier.c_str(), effect);
        if (result != AAX_SUCCESS)
            Report(__LINE__, "result == AAX_SUCCESS");

        CHECKED(collection->SetManufacturerName(product.productInfo->GetVendor()));
        ForEachEffectName(product,
                          [collection](const char* name) { CHECKED(collection->AddPackageName(name)); });
        CHECKED(collection->SetPackageVersion(1));
        return result;
    }
    catch (const std::bad_alloc&)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
}

} // namespace CorvelExt::AAXPlugin
