#pragma once

#include "Core/CEventProvider.h"
#include "Core/IEnable.h"
#include "Core/TCommand.h"
#include "DataModel/IDisconnectAndPause.h"

namespace Corvel::DataModel {

// Makes a target capture object follow a source: the source's value changes are
// passed on through Transfer and its edit gestures are mirrored on the target.
// ISource is a read-only capture object interface, ITarget a writable one; the
// link owns neither, and both must outlive it or be detached with Disconnect.
// A link is built disabled; enabling synchronises the target (value and capture)
// unless the link transfers on modification only. Single-threaded.
//
// Construction and destruction run the hooks of this class only (C++ dispatch);
// a derived link whose hooks must also run then calls them itself from its own
// constructor, and calls Disconnect from its own destructor.
template <class ISource, class ITarget>
class TBaseCaptureObjectLink : public virtual Core::IEnable, public virtual IDisconnectAndPause
{
public:
    TBaseCaptureObjectLink(const ISource* source, ITarget* target)
        : m_ValueChangedCommand(this, &TBaseCaptureObjectLink::OnSourceValueChanged)
        , m_CaptureBegunCommand(this, &TBaseCaptureObjectLink::OnSourceCaptureBegun)
        , m_CaptureEndedCommand(this, &TBaseCaptureObjectLink::OnSourceCaptureEnded)
    {
        SetSource(source);
        SetTarget(target);
    }

    TBaseCaptureObjectLink(const TBaseCaptureObjectLink&) = delete;
    TBaseCaptureObjectLink& operator=(const TBaseCaptureObjectLink&) = delete;

    ~TBaseCaptureObjectLink() override { Detach(); }

    bool IsEnabled() const override { return m_Enabled; }
    Core::IEventProvider& GetEnableChangedEvent() const override { return m_EnableChangedEvent; }

    void SetEnabled(bool enabled) override
    {
        if (enabled == m_Enabled)
            return;
        if (m_pSource != nullptr)
        {
            if (enabled)
                RunEnableSteps();
            else
                RunDisableSteps();
        }
        m_Enabled = enabled;
        m_EnableChangedEvent.Notify();
    }

    // While paused every source event is ignored; resuming re-synchronises an
    // enabled link as a disable and enable would, without the enable notification.
    void Pause(bool paused) override
    {
        if (paused == m_Paused)
            return;
        m_Paused = paused;
        if (!paused && m_Enabled && m_pSource != nullptr)
        {
            RunDisableSteps();
            RunEnableSteps();
        }
    }

    void Disconnect() override { Detach(); }

    // The enabled state is kept across the exchange: the link is disabled while
    // the source changes and re-enabled (with its synchronisation) afterwards.
    void SetSource(const ISource* source)
    {
        const bool wasEnabled = m_Enabled;
        SetEnabled(false);
        if (m_pSource != nullptr)
        {
            m_pSource->GetValueChangedEvent().DisconnectAll(&m_ValueChangedCommand);
            m_pSource->GetCaptureBegunEvent().DisconnectAll(&m_CaptureBegunCommand);
            m_pSource->GetCaptureEndedEvent().DisconnectAll(&m_CaptureEndedCommand);
        }
        OnSourceDisconnecting();
        m_pSource = source;
        if (m_pSource != nullptr)
        {
            m_pSource->GetValueChangedEvent().Connect(m_ValueChangedCommand);
            m_pSource->GetCaptureBegunEvent().Connect(m_CaptureBegunCommand);
            m_pSource->GetCaptureEndedEvent().Connect(m_CaptureEndedCommand);
        }
        OnSourceConnected();
        SetEnabled(wasEnabled);
    }

    // A gesture the link holds on the old target ends before it is let go, so
    // that no target is left captured by a link that no longer drives it.
    void SetTarget(ITarget* target)
    {
        if (m_SourceCaptured && target != m_pTarget)
        {
            m_SourceCaptured = false;
            if (m_pTarget != nullptr)
                m_pTarget->EndCapture();
        }
        OnTargetDisconnecting();
        m_pTarget = target;
        OnTargetConnected();
    }

    const ISource* GetSource() const { return m_pSource; }
    ITarget* GetTarget() const { return m_pTarget; }
    bool IsPaused() const { return m_Paused; }

    // When set, only real source changes are transferred: enabling, resuming and
    // settings changes leave the target alone.
    void SetOnModificationOnly(bool onModificationOnly) { m_OnModificationOnly = onModificationOnly; }
    bool IsOnModificationOnly() const { return m_OnModificationOnly; }
    void SetForwardCaptures(bool forward) { m_ForwardCaptures = forward; }
    bool IsForwardingCaptures() const { return m_ForwardCaptures; }

protected:
    virtual void Transfer() = 0;
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnSourceDisconnecting() {}
    virtual void OnSourceConnected() {}
    virtual void OnTargetDisconnecting() {}
    virtual void OnTargetConnected() {}

    virtual void OnSourceCaptureBegun()
    {
        if (!IsActive())
            return;
        m_SourceCaptured = true;
        if (m_ForwardCaptures)
            m_pTarget->BeginCapture();
    }

    virtual void OnSourceValueChanged()
    {
        if (IsActive())
            Transfer();
    }

    virtual void OnSourceCaptureEnded()
    {
        if (!IsActive())
            return;
        m_SourceCaptured = false;
        if (m_ForwardCaptures)
            m_pTarget->EndCapture();
    }

    // Source events count only for an enabled, running link with a target.
    bool IsActive() const { return m_Enabled && !m_Paused && m_pTarget != nullptr; }

    // The source's gesture began while the link was active and has not ended.
    bool m_SourceCaptured = false;

private:
    void RunEnableSteps()
    {
        m_Enabled = true;
        if (m_pSource->IsCaptured())
            OnSourceCaptureBegun();
        OnEnabled();
        if (!m_OnModificationOnly)
            OnSourceValueChanged();
    }

    // A gesture the link holds on the target ends with it, forwarded or not.
    void RunDisableSteps()
    {
        m_Enabled = false;
        if (m_SourceCaptured)
        {
            m_SourceCaptured = false;
            if (m_pTarget != nullptr)
                m_pTarget->EndCapture();
        }
        OnDisabled();
    }

    void Detach()
    {
        SetTarget(nullptr);
        SetSource(nullptr);
    }

    const ISource* m_pSource = nullptr;
    ITarget* m_pTarget = nullptr;
    bool m_OnModificationOnly = false;
    Core::TCommand<TBaseCaptureObjectLink> m_ValueChangedCommand;
    Core::TCommand<TBaseCaptureObjectLink> m_CaptureBegunCommand;
    Core::TCommand<TBaseCaptureObjectLink> m_CaptureEndedCommand;
    bool m_Enabled = false;
    bool m_Paused = false;
    bool m_ForwardCaptures = true;
    mutable Core::CEventProvider m_EnableChangedEvent;
};

} // namespace Corvel::DataModel
