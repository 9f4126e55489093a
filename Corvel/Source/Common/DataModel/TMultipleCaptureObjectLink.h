#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "Core/CEventProvider.h"
#include "Core/ICommand.h"
#include "Core/IEnable.h"
#include "DataModel/IDisconnectAndPause.h"

namespace Corvel::DataModel {

// Ties any number of sources to any number of targets of one value kind: each source
// change makes Update write one value computed from all sources into the targets,
// and source gestures are passed on so that a target sees one gesture. An object may
// be both a source and a target; the updating flag stops the echo of its own write.
// ISource is a read-only capture object interface, ITarget the writable one derived
// from it; the link owns neither. Built disabled and empty. Single-threaded.
template <class ISource, class ITarget>
class TMultipleCaptureObjectLink : public virtual Core::IEnable, public virtual IDisconnectAndPause
{
public:
    TMultipleCaptureObjectLink() = default;
    TMultipleCaptureObjectLink(const TMultipleCaptureObjectLink&) = delete;
    TMultipleCaptureObjectLink& operator=(const TMultipleCaptureObjectLink&) = delete;

    ~TMultipleCaptureObjectLink() override
    {
        SetEnabled(false);
        ReleaseHeldGesture();
        DisconnectSources();
    }

    bool IsEnabled() const override { return m_Enabled; }
    Core::IEventProvider& GetEnableChangedEvent() const override { return m_EnableChangedEvent; }

    // Turning on joins a gesture already in progress on a source and updates; turning
    // off leaves captured targets captured, so a pause does not split a gesture (one that
    // ended meanwhile is ended on the targets when the link turns on again).
    void SetEnabled(bool enabled) override
    {
        if (enabled == m_Enabled)
            return;
        m_Enabled = enabled;
        if (enabled)
        {
            if (!m_Paused && IsAnySourceCaptured())
            {
                m_SourcesCaptured = true;
                ForwardBeginCapture(nullptr);
            }
            else if (!m_Paused)
            {
                // The gesture kept while the link was off ended meanwhile.
                ReleaseHeldGesture();
            }
            if (!m_OnModificationOnly && !m_Paused && !m_Updating)
                RunUpdate(nullptr);
        }
        m_EnableChangedEvent.Notify();
    }

    // Resuming an enabled link runs a disable and an enable, with their notifications.
    void Pause(bool paused) override
    {
        if (paused == m_Paused)
            return;
        m_Paused = paused;
        if (!paused && m_Enabled)
        {
            SetEnabled(false);
            SetEnabled(true);
        }
    }

    void Disconnect() override
    {
        ReleaseHeldGesture();
        m_Targets.clear();
        DisconnectSources();
    }

    // Null is ignored. A source added to an enabled link updates the targets at once
    // unless the link transfers on modification only.
    void AddSource(const ISource* source)
    {
        if (source == nullptr)
            return;
        SourceEntry entry{source,
                          new (std::nothrow) CSourceListener(*this, source, &TMultipleCaptureObjectLink::OnSourceCaptureBegun),
                          new (std::nothrow) CSourceListener(*this, source, &TMultipleCaptureObjectLink::OnSourceCaptureEnded),
                          new (std::nothrow) CSourceListener(*this, source, &TMultipleCaptureObjectLink::OnSourceValueChanged)};
        if (entry.captureBegun == nullptr || entry.captureEnded == nullptr || entry.valueChanged == nullptr
            || !Append(m_Sources, entry))
        {
            delete entry.captureBegun;
            delete entry.captureEnded;
            delete entry.valueChanged;
            return;
        }
        source->GetCaptureBegunEvent().Connect(*entry.captureBegun);
        source->GetCaptureEndedEvent().Connect(*entry.captureEnded);
        source->GetValueChangedEvent().Connect(*entry.valueChanged);
        OnSourceAdded();
        UpdateAfterAddition(source);
    }

    // Null is ignored.
    void AddTarget(ITarget* target)
    {
        if (target == nullptr || !Append(m_Targets, target))
            return;
        UpdateAfterAddition(nullptr);
    }

    bool IsPaused() const { return m_Paused; }
    std::size_t GetSourceCount() const { return m_Sources.size(); }
    const ISource* GetSourceAt(std::size_t index) const
    {
        return index < m_Sources.size() ? m_Sources[index].source : nullptr;
    }
    std::size_t GetTargetCount() const { return m_Targets.size(); }
    ITarget* GetTargetAt(std::size_t index) const { return index < m_Targets.size() ? m_Targets[index] : nullptr; }

    // When set, only real source changes update: enabling, resuming, additions and
    // settings changes leave the targets alone.
    void SetOnModificationOnly(bool onModificationOnly) { m_OnModificationOnly = onModificationOnly; }
    bool IsOnModificationOnly() const { return m_OnModificationOnly; }
    void SetForwardCaptures(bool forward) { m_ForwardCaptures = forward; }
    bool IsForwardingCaptures() const { return m_ForwardCaptures; }

protected:
    // Writes the value made from all sources; origin is the source that changed, or
    // null when the whole group is re-synchronised.
    virtual void Update(const ISource* origin) = 0;
    virtual void OnSourceAdded() {}
    virtual void OnSourcesRemoved() {}

    // A settings change re-synchronises an enabled link, paused or not.
    void UpdateAfterSettingChange()
    {
        if (m_Enabled && !m_OnModificationOnly)
            RunUpdate(nullptr);
    }

    // Updates with the echo guard up; also from inside an update.
    void RunUpdate(const ISource* origin)
    {
        const bool wasUpdating = m_Updating;
        m_Updating = true;
        Update(origin);
        m_Updating = wasUpdating;
    }

    static bool IsSameObject(const ITarget* target, const ISource* source)
    {
        return target != nullptr && static_cast<const ISource*>(target) == source;
    }

private:
    using Handler = void (TMultipleCaptureObjectLink::*)(const ISource*);

    // One of the three listeners of a source: it knows which source it hears.
    class CSourceListener : public Core::ICommand
    {
    public:
        CSourceListener(TMultipleCaptureObjectLink& link, const ISource* source, Handler handler)
            : m_Link(link)
            , m_pSource(source)
            , m_Handler(handler)
        {
        }
        // Nothing of this listener is touched after the call: the handler may
        // disconnect the sources, which destroys it.
        void Execute() override { (m_Link.*m_Handler)(m_pSource); }

    private:
        TMultipleCaptureObjectLink& m_Link;
        const ISource* m_pSource;
        Handler m_Handler;
    };

    struct SourceEntry
    {
        const ISource* source;
        Core::ICommand* captureBegun;
        Core::ICommand* captureEnded;
        Core::ICommand* valueChanged;
    };

    template <class T>
    static bool Append(std::vector<T>& list, const T& item)
    {
        try
        {
            list.push_back(item);
            return true;
        }
        catch (...)
        {
            return false;
        }
    }

    void UpdateAfterAddition(const ISource* origin)
    {
        if (m_Enabled && !m_OnModificationOnly && !m_Paused && !m_Updating)
            RunUpdate(origin);
    }

    void DisconnectSources()
    {
        // Taken out first, so that a listener running now sees no half-removed list.
        std::vector<SourceEntry> sources;
        sources.swap(m_Sources);
        for (SourceEntry& entry : sources)
        {
            entry.source->GetCaptureBegunEvent().Disconnect(entry.captureBegun, true);
            entry.source->GetCaptureEndedEvent().Disconnect(entry.captureEnded, true);
            entry.source->GetValueChangedEvent().Disconnect(entry.valueChanged, true);
        }
        OnSourcesRemoved();
    }

    // A gesture the link forwarded and still holds ends before the link lets its targets
    // go, so that no target stays captured by a link that no longer drives it.
    void ReleaseHeldGesture()
    {
        if (!m_SourcesCaptured)
            return;
        m_SourcesCaptured = false;
        ForwardEndCapture(nullptr);
    }

    bool IsAnySourceCaptured() const
    {
        for (const SourceEntry& entry : m_Sources)
        {
            if (entry.source->IsCaptured())
                return true;
        }
        return false;
    }

    // Index loops: a target's listener may add targets while the walk runs.
    void ForwardBeginCapture(const ISource* origin)
    {
        if (!m_ForwardCaptures || m_BeginForwarding)
            return;
        m_BeginForwarding = true;
        for (std::size_t i = 0; i < m_Targets.size(); ++i)
        {
            ITarget* target = m_Targets[i];
            if (!IsSameObject(target, origin) && !target->IsCaptured())
                target->BeginCapture();
        }
        m_BeginForwarding = false;
    }

    void ForwardEndCapture(const ISource* origin)
    {
        if (!m_ForwardCaptures || m_EndForwarding)
            return;
        m_EndForwarding = true;
        for (std::size_t i = 0; i < m_Targets.size(); ++i)
        {
            ITarget* target = m_Targets[i];
            if (!IsSameObject(target, origin) && target->IsCaptured())
                target->EndCapture();
        }
        m_EndForwarding = false;
    }

    void OnSourceCaptureBegun(const ISource* source)
    {
        if (m_Paused || !m_Enabled)
            return;
        m_SourcesCaptured = true;
        ForwardBeginCapture(source);
    }

    void OnSourceCaptureEnded(const ISource* source)
    {
        if (m_Paused || !m_Enabled)
            return;
        m_SourcesCaptured = false;
        ForwardEndCapture(source);
    }

    // The modify-only switch does not apply: this is the modification.
    void OnSourceValueChanged(const ISource* source)
    {
        if (m_Paused || !m_Enabled || m_Updating)
            return;
        RunUpdate(source);
    }

    std::vector<SourceEntry> m_Sources;
    std::vector<ITarget*> m_Targets;
    bool m_Enabled = false;
    bool m_Paused = false;
    bool m_OnModificationOnly = false;
    bool m_Updating = false;
    bool m_BeginForwarding = false;
    bool m_EndForwarding = false;
    mutable Core::CEventProvider m_EnableChangedEvent;
    bool m_ForwardCaptures = true;
    bool m_SourcesCaptured = false;
};

} // namespace Corvel::DataModel
