/*
 * Wraps the parameters of one hosted effect in an array of adapters that is filled at construction
 * and afterwards looked up by index.
 */
#include "Audio/VSTHost/CVSTHostParamsAdapter.h"

#include <algorithm>

namespace Corvel::Audio::VSTHost
{

CVSTHostParamsAdapter::CVSTHostParamsAdapter(Platform::VST2::AEffect* effect,
                                             Platform::VST2::audioMasterCallback hostCallback)
{
    // A null effect or a negative numParams gives an empty list, for which GetAdapter returns null
    // whatever the index.
    const std::int32_t count = effect != nullptr ? std::max(effect->numParams, 0) : 0;
    // Sized once: descriptors point back into this array.
    GetVector().SetSize(count);
    for (std::int32_t i = 0; i < count; ++i)
        GetVector()[i].Init(effect, hostCallback, i);
}

CVSTHostParamsAdapter::~CVSTHostParamsAdapter() = default;

CVSTHostParamAdapter* CVSTHostParamsAdapter::GetAdapter(std::int32_t index) // audio thread
{
    if (index < 0 || index >= GetVector().GetCount())
        return nullptr;
    return &GetVector()[index];
}

void CVSTHostParamsAdapter::SetCockosExtensions(bool on)
{
    for (std::int32_t i = 0; i < GetVector().GetCount(); ++i)
        GetVector()[i].SetCockosExtensions(on);
}

} // namespace Corvel::Audio::VSTHost
