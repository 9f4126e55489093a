#pragma once

#include <cstdint>

#include "Audio/DSP/IConstFilterProductInfo.h"
#include "Platform/VST3/VST3Base.h"

namespace CorvelExt::VST3Plugin
{

// The version of the module interface the plug-in announces.
constexpr const char* kVST3SDKVersion = "VST 3.7.9";
constexpr const char* kAudioModuleClass = "Audio Module Class";

// The host's sub-category of a product category (0 to 14; anything else "Fx").
const char* GetVST3SubCategory(std::int32_t category);
// The factory's description: the maker as vendor, no URL or e-mail, Unicode flag.
void FillVST3FactoryInfo(const Corvel::Audio::DSP::IConstFilterProductInfo& product, VST3::PFactoryInfo& info);
// The one class: the processor component of the product.
void FillVST3ClassInfo(const Corvel::Audio::DSP::IConstFilterProductInfo& product, const VST3::Iid& classID,
                       VST3::PClassInfo2& info);

} // namespace CorvelExt::VST3Plugin
