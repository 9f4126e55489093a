/*
 * Takes a snapshot of a controller's parameters at construction and keeps the value cache that
 * links the controller, the plug-in's edits and the audio processor. Edits enter through the
 * adapters or OnParamValueChanged and mark their entry as changed. Restores are bracketed by
 * BeginRestore and EndRestore, which refill the cache from the controller, and two atomic counters
 * tell the audio thread when to hold off and when new values are there. Detach unbinds the
 * adapters before giving up the controller reference.
 */
#include "Audio/VST3Host/CVST3HostParamsAdapter.h"

#include <new>

namespace Corvel::Audio::VST3Host
{

CVST3HostParamsAdapter::CVST3HostParamsAdapter(VST3::IEditController* controller) : m_pController(controller)
{
    if (controller == nullptr)
        return;
    // Taken before the early returns below; Detach gives it back even when the collection stays
    // empty.
    controller->addRef();
    const VST3::int32 count = controller->getParameterCount();
    if (count <= 0)
        return;

    m_ValueCache.reset(new (std::nothrow) CVST3CachedValue[static_cast<std::size_t>(count)]);
    if (!m_ValueCache)
        return;
    m_ValuesCount = count;
    // -1 marks an index whose info could not be read; cast to ParamID it equals kNoParamID.
    m_IDs.assign(static_cast<std::size_t>(count), -1);

    std::int32_t lastAutomatable = -1;
    for (VST3::int32 i = 0; i < count; ++i)
    {
        VST3::ParameterInfo info{};
        if (controller->getParameterInfo(i, info) != VST3::kResultOk)
            continue;
        // An id met twice keeps the later index.
        if ((info.flags & VST3::ParameterInfo::kCanAutomate) != 0)
        {
            m_AutomatableIndexes[info.id] = i;
            lastAutomatable = i;
        }
        m_Indexes[info.id] = i;
        // Stored signed and cast back in GetParamID, so ids above 0x7FFFFFFF come out unchanged.
        m_IDs[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(info.id);
        m_ValueCache[i].value.store(controller->getParamNormalized(info.id), std::memory_order_relaxed);
    }
    // With parameters 0 and 2 of five automatable the count is 3, so index 1 is exposed as well.
    // With none automatable it is 0.
    m_ExposedCount = lastAutomatable + 1;

    // Sized once: cache slots and descriptor back-pointers point into this array.
    GetVector().SetSize(count);
    for (VST3::int32 i = 0; i < count; ++i)
        GetVector()[i].Attach(controller, i, &m_ValueCache[i]);
}

CVST3HostParamsAdapter::~CVST3HostParamsAdapter()
{
    Detach();
}

std::int32_t CVST3HostParamsAdapter::GetCount() const // audio thread
{
    return m_ExposedCount;
}

CVST3HostParamAdapter* CVST3HostParamsAdapter::GetAdapter(std::int32_t index)
{
    // Bounded by the whole array, not GetCount, so parameters behind the last automatable one can
    // be reached.
    if (index < 0 || index >= GetVector().GetCount())
        return nullptr;
    return &GetVector()[index];
}

std::int32_t CVST3HostParamsAdapter::FindAutomatableIndex(VST3::ParamID id) const
{
    const auto found = m_AutomatableIndexes.find(id);
    return found != m_AutomatableIndexes.end() ? found->second : -1;
}

std::int32_t CVST3HostParamsAdapter::FindIndex(VST3::ParamID id) const
{
    const auto found = m_Indexes.find(id);
    return found != m_Indexes.end() ? found->second : -1;
}

VST3::ParamID CVST3HostParamsAdapter::GetParamID(std::int32_t index) const // audio thread
{
    if (index < 0 || index >= m_ValuesCount)
        return kNoParamID;
    return static_cast<VST3::ParamID>(m_IDs[static_cast<std::size_t>(index)]);
}

std::int32_t CVST3HostParamsAdapter::GetValuesCount() const // audio thread
{
    return m_ValuesCount;
}

double CVST3HostParamsAdapter::GetCachedValue(std::int32_t index) const // audio thread
{
    if (index < 0 || index >= m_ValuesCount)
        return 0.0;
    return m_ValueCache[index].value.load(std::memory_order_relaxed);
}

void CVST3HostParamsAdapter::OnParamValueChanged(VST3::ParamID id, double normalized)
{
    // Two lookups, because a parameter that is not automatable still has its value cached for the
    // processor, but no listener is told.
    const std::int32_t index = FindIndex(id);
    if (index >= 0 && index < m_ValuesCount)
        m_ValueCache[index].Edit(normalized);
    const std::int32_t automatable = FindAutomatableIndex(id);
    if (automatable >= 0 && automatable < GetVector().GetCount())
        GetVector()[automatable].NotifyValueChangedByPlugin();
}

void CVST3HostParamsAdapter::BeginRestore()
{
    // Counted, so that with two overlapping restores the first to end does not lift the hold.
    m_Restoring.fetch_add(1, std::memory_order_acq_rel);
}

void CVST3HostParamsAdapter::EndRestore()
{
    // After Detach the values are left alone, but both counters below still move, so IsRestoring
    // cannot stay true.
    if (VST3::IEditController* controller = m_pController.load(std::memory_order_acquire))
        for (std::int32_t i = 0; i < m_ValuesCount; ++i)
        {
            const VST3::ParamID id = GetParamID(i);
            if (id == kNoParamID)
                continue;
            const double normalized = controller->getParamNormalized(id);
            m_ValueCache[i].value.store(normalized, std::memory_order_relaxed);
            // Equal to value, which marks the entry as already known to the plug-in. A later Edit
            // puts NaN here, and that equals no value.
            m_ValueCache[i].restored.store(normalized, std::memory_order_relaxed);
        }
    // Raised after the stores, so a reader that sees the new count also sees the new values, and
    // before m_Restoring drops, so a block that finds the restore over does not miss it.
    m_RestoreCount.fetch_add(1, std::memory_order_release);
    m_Restoring.fetch_sub(1, std::memory_order_release);
}

void CVST3HostParamsAdapter::RefreshValues()
{
    // Nothing happens in between: the controller already holds the new values, and EndRestore
    // reads them.
    BeginRestore();
    EndRestore();
}

bool CVST3HostParamsAdapter::IsRestoring() const // audio thread
{
    return m_Restoring.load(std::memory_order_acquire) > 0;
}

std::uint32_t CVST3HostParamsAdapter::GetRestoreCount() const // audio thread
{
    return m_RestoreCount.load(std::memory_order_acquire);
}

double CVST3HostParamsAdapter::GetRestoredValue(std::int32_t index) const // audio thread
{
    if (index < 0 || index >= m_ValuesCount)
        return 0.0;
    return m_ValueCache[index].restored.load(std::memory_order_relaxed);
}

void CVST3HostParamsAdapter::Detach()
{
    // The adapters hold the controller without a reference of their own, so they are unbound
    // before the release.
    for (std::int32_t i = 0; i < GetVector().GetCount(); ++i)
        GetVector()[i].Detach();
    // The exchange leaves null behind, so the destructor's call after an explicit Detach does not
    // release twice.
    if (VST3::IEditController* controller = m_pController.exchange(nullptr, std::memory_order_acq_rel))
        controller->release();
}

} // namespace Corvel::Audio::VST3Host
