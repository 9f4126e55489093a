#include "CorvelExt/VST3Plugin/CVST3ParamsAdapter.h"

namespace CorvelExt::VST3Plugin
{

namespace
{

// One adapter per description, with the setting of the same index. The core sizes both
// lists alike; the shorter one bounds the adapters so that no setting is read past its end.
template <class Collection>
void BuildAdapters(Collection& collection, std::vector<CVST3ParamAdapter*>& adapters,
                   const CVST3ParamsAdapter::ParamInfos& infos, const CVST3ParamsAdapter::Settings& settings,
                   VST3::ParamID firstID, CVST3HostNotifier* notifier)
{
    const std::int32_t count =
        infos.GetCount() < settings.GetCount() ? infos.GetCount() : settings.GetCount();
    adapters.reserve(static_cast<std::size_t>(count));
    for (std::int32_t j = 0; j < count; ++j)
    {
        auto* adapter = new CVST3ParamAdapter(infos.GetAt(j), settings[j],
                                              firstID + static_cast<VST3::ParamID>(j), notifier);
        collection.Add(adapter);
        adapters.push_back(adapter);
    }
}

} // namespace

CVST3ParamsAdapter::CVST3ParamsAdapter(const ParamInfos& infos, const Settings& settings,
                                       VST3::ParamID firstID, CVST3HostNotifier* notifier)
{
    BuildAdapters(*this, m_Adapters, infos, settings, firstID, notifier);
}

CVST3ParamAdapter& CVST3ParamsAdapter::GetAdapter(std::int32_t index) // audio thread
{
    return *m_Adapters[static_cast<std::size_t>(index)];
}

void CVST3ParamsAdapter::SetComponentHandler(VST3::IComponentHandler* handler,
                                             Corvel::System::IThreadInvoker* invoker)
{
    for (CVST3ParamAdapter* adapter : m_Adapters)
        adapter->SetComponentHandler(handler, invoker);
}

CConstVST3ParamsAdapter::CConstVST3ParamsAdapter(const ParamInfos& infos, const Settings& settings,
                                                 VST3::ParamID firstID, CVST3HostNotifier* notifier)
{
    BuildAdapters(*this, m_Adapters, infos, settings, firstID, notifier);
}

CVST3ParamAdapter& CConstVST3ParamsAdapter::GetAdapter(std::int32_t index) // audio thread
{
    return *m_Adapters[static_cast<std::size_t>(index)];
}

void CConstVST3ParamsAdapter::SetComponentHandler(VST3::IComponentHandler* handler,
                                                  Corvel::System::IThreadInvoker* invoker)
{
    for (CVST3ParamAdapter* adapter : m_Adapters)
        adapter->SetComponentHandler(handler, invoker);
}

} // namespace CorvelExt::VST3Plugin
