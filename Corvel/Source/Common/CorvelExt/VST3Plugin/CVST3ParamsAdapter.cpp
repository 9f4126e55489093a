/*
 * Builds one adapter for each described plug-in parameter and passes the host's component handler
 * on to them. Both constructors use the same helper, so writable and read-only collections number
 * their parameters alike. The adapters are created during construction only, so a later
 * SetComponentHandler call reaches the whole set.
 */
#include "CorvelExt/VST3Plugin/CVST3ParamsAdapter.h"

namespace CorvelExt::VST3Plugin
{

namespace
{

// One adapter per description, with the setting of the same index. The core sizes both
// lists alike; the shorter one bounds the adapters so that no setting is read past its end.
template <class Collection>
void BuildAdapters(Collection& collection, const CVST3ParamsAdapter::ParamInfos& infos,
                   const CVST3ParamsAdapter::Settings& settings, VST3::ParamID firstID,
                   CVST3HostNotifier* notifier)
{
    const std::int32_t count =
        infos.GetCount() < settings.GetCount() ? infos.GetCount() : settings.GetCount();
    for (std::int32_t j = 0; j < count; ++j)
    {
        // Identifiers run on from firstID without gaps: with firstID 100, the description at index
        // 2 gets 102. Reordering the descriptions therefore changes which parameter an identifier
        // means. The notifier is shared by the adapters, and this function keeps no pointer of its
        // own once AddAdapter has the new object.
        auto* adapter = new CVST3ParamAdapter(infos.GetAt(j), settings[j],
                                              firstID + static_cast<VST3::ParamID>(j), notifier);
        collection.AddAdapter(adapter);
    }
}

} // namespace

CVST3ParamsAdapter::CVST3ParamsAdapter(const ParamInfos& infos, const Settings& settings,
                                       VST3::ParamID firstID, CVST3HostNotifier* notifier)
{
    BuildAdapters(*this, infos, settings, firstID, notifier);
}

void CVST3ParamsAdapter::SetComponentHandler(VST3::IComponentHandler* handler,
                                             Corvel::System::IThreadInvoker* invoker)
{
    for (CVST3ParamAdapter* adapter : GetAdapters())
        adapter->SetComponentHandler(handler, invoker);
}

CConstVST3ParamsAdapter::CConstVST3ParamsAdapter(const ParamInfos& infos, const Settings& settings,
                                                 VST3::ParamID firstID, CVST3HostNotifier* notifier)
{
    BuildAdapters(*this, infos, settings, firstID, notifier);
}

void CConstVST3ParamsAdapter::SetComponentHandler(VST3::IComponentHandler* handler,
                                                  Corvel::System::IThreadInvoker* invoker)
{
    for (CVST3ParamAdapter* adapter : GetAdapters())
        adapter->SetComponentHandler(handler, invoker);
}

} // namespace CorvelExt::VST3Plugin
