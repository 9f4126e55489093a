#include "CorvelExt/AUPlugin/CAUParamsAdapter.h"

namespace CorvelExt::AUPlugin
{

namespace
{

// One adapter per description, with the setting of the same index. The core sizes both
// lists alike; the shorter one bounds the adapters so that no setting is read past its end.
template <class Collection>
bool FillAdapters(Collection& collection, AudioComponentInstance instance, AudioUnitScope scope,
                  AudioUnitElement element, const CAUParamsAdapter::ParamInfos& infos,
                  const CAUParamsAdapter::Settings& settings, AudioUnitParameterID firstID)
{
    if (!collection.GetAdapters().empty())
        return false;
    const std::int32_t count =
        infos.GetCount() < settings.GetCount() ? infos.GetCount() : settings.GetCount();
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* adapter = new CAUParamAdapter(instance, scope, element, infos.GetAt(i), settings[i],
                                            firstID + static_cast<AudioUnitParameterID>(i));
        collection.AddAdapter(adapter);
    }
    return true;
}

} // namespace

bool CAUParamsAdapter::Fill(AudioComponentInstance instance, AudioUnitScope scope, AudioUnitElement element,
                            const ParamInfos& infos, const Settings& settings, AudioUnitParameterID firstID)
{
    return FillAdapters(*this, instance, scope, element, infos, settings, firstID);
}

bool CConstAUParamsAdapter::Fill(AudioComponentInstance instance, AudioUnitScope scope,
                                 AudioUnitElement element, const ParamInfos& infos, const Settings& settings,
                                 AudioUnitParameterID firstID)
{
    return FillAdapters(*this, instance, scope, element, infos, settings, firstID);
}

} // namespace CorvelExt::AUPlugin
