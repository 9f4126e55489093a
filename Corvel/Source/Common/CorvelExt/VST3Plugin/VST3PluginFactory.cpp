#include "CorvelExt/VST3Plugin/VST3PluginFactory.h"

#include <cstddef>
#include <cstring>
#include <iterator>

namespace CorvelExt::VST3Plugin
{

namespace
{

// Sub-category of each product category, in category order.
constexpr const char* kSubCategories[] = {
    "Fx",
    "Instrument",
    "Fx|Generator",
    "Fx|Analyzer",
    "Fx|Dynamics",
    "Fx|EQ",
    "Fx|Filter",
    "Fx|Distortion",
    "Fx|Delay",
    "Fx|Reverb",
    "Fx|Modulation",
    "Fx",
    "Fx|Generator",
    "Fx",
    "Fx",
};
constexpr std::int32_t kSubCategoryCount = static_cast<std::int32_t>(std::size(kSubCategories));

// Copies text into a fixed field, cut to leave room for the closing zero; the rest of the
// field is zero-filled. A null text gives an empty field.
template <std::size_t N> void CopyField(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    if (text == nullptr)
        return;
    const std::size_t length = ::strnlen(text, N - 1);
    std::memcpy(field, text, length);
}

} // namespace

const char* GetVST3SubCategory(std::int32_t category)
{
    return category >= 0 && category < kSubCategoryCount ? kSubCategories[category] : "Fx";
}

void FillVST3FactoryInfo(const Corvel::Audio::DSP::IConstFilterProductInfo& product, VST3::PFactoryInfo& info)
{
    CopyField(info.vendor, product.GetVendor());
    CopyField(info.url, "");
    CopyField(info.email, "");
    info.flags = VST3::PFactoryInfo::kUnicode;
}

void FillVST3ClassInfo(const Corvel::Audio::DSP::IConstFilterProductInfo& product, const VST3::Iid& classID,
                       VST3::PClassInfo2& info)
{
    classID.CopyTo(info.cid);
    info.cardinality = VST3::PClassInfo::kManyInstances;
    CopyField(info.category, kAudioModuleClass);
    CopyField(info.name, product.GetName());
    info.classFlags = 0;
    CopyField(info.subCategories, GetVST3SubCategory(product.GetCategory()));
    CopyField(info.vendor, product.GetVendor());
    CopyField(info.version, product.GetVersion());
    CopyField(info.sdkVersion, kVST3SDKVersion);
}

} // namespace CorvelExt::VST3Plugin
