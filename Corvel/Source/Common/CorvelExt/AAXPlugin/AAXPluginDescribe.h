#pragma once

#include <cstdint>

#include "Audio/Plugin/CAudioPluginOptions.h"
#include "Core/CCharString.h"
#include "Platform/AAX/AAX.h"
#include "Platform/AAX/AAX_IEffectDescriptor.h"

class AAX_ICollection;
class AAX_IComponentDescriptor;
class AAX_IFeatureInfo;

namespace Corvel::Audio::DSP
{
class IConstFilterProductInfo;
class IIOConfiguration;
class IProcessInfo;
} // namespace Corvel::Audio::DSP

// How the plug-in describes itself to an AAX host that scans the bundle: one effect with
// its names, creators, page tables and properties, and one component per usable I/O
// configuration and stem-format variant that the host accepts.
namespace CorvelExt::AAXPlugin
{

// What a description takes from the product definition and the module.
struct CAAXProductDescription
{
    // Names, maker and category; not owned, outlives the description.
    const Corvel::Audio::DSP::IConstFilterProductInfo* productInfo = nullptr;
    Corvel::Audio::Plugin::CAudioPluginOptions options;
    AAX_CTypeID manufacturerID = 0;
    AAX_CTypeID productID = 0;
    bool offersMonoComponent = false;
    // Null creators are not registered.
    AAX_CCreateEffectParametersProc createParameters = nullptr;
    AAX_CCreateEffectGUIProc createGUI = nullptr;
    // The plug-in's data folder, which may hold the "PageTables" folder.
    Corvel::Core::CCharString dataFolderPath;
};

// The product definition's values, the data folder of the module that holds this code and
// the data-model creator of the plug-in.
void GetProductDescription(CAAXProductDescription& description);

// The module's description entry: fills the collection with the product's one effect.
AAX_Result GetEffectDescriptions(AAX_ICollection* collection);

// Names, creators, effect properties, page tables and the components of the configurations.
// Without a product record the product's own is used. The feature information may be null.
AAX_Result DescribeEffect(const Corvel::Audio::DSP::IProcessInfo& configurations,
                          AAX_IEffectDescriptor* effect, const AAX_IFeatureInfo* featureInfo);
AAX_Result DescribeEffect(const Corvel::Audio::DSP::IProcessInfo& configurations,
                          AAX_IEffectDescriptor* effect, const AAX_IFeatureInfo* featureInfo,
                          const CAAXProductDescription& product);

// The algorithm context's fields, MIDI nodes, identifiers, stem formats and the process
// procedure of one component; number is the plug-in number, variant the stem-format
// variant, mono a component of 1 input and 1 output channel.
AAX_Result DescribeComponent(const Corvel::Audio::DSP::IIOConfiguration& configuration,
                             AAX_IComponentDescriptor* component, std::int32_t number, std::int32_t variant,
                             bool mono);
AAX_Result DescribeComponent(const Corvel::Audio::DSP::IIOConfiguration& configuration,
                             AAX_IComponentDescriptor* component, std::int32_t number, std::int32_t variant,
                             bool mono, const CAAXProductDescription& product);

// The effect's names, one per line: the long name of at most 31 characters, then short
// names of at most 16, 12, 8 and 4.
Corvel::Core::CCharString MakeEffectNames(const Corvel::Audio::DSP::IConstFilterProductInfo& productInfo);

// Whether the host takes the stem format: its answer by property when it gives one, else
// any valid code below the first one that older hosts do not know.
bool AcceptsStemFormat(const AAX_IFeatureInfo* featureInfo, AAX_EStemFormat format);

} // namespace CorvelExt::AAXPlugin
