#include "DataModel/CFunctionValueParamBase.h"

#include "DataModel/CaptureObjectHelpers.h"

namespace Corvel::DataModel::Objects {

CFunctionValueParamBase::CFunctionValueParamBase()
    : m_ValueChangedCommand(this, &CFunctionValueParamBase::OnSourceValueChanged)
{
}

const IConstObjectInfo& CFunctionValueParamBase::GetObjectInfo() const
{
    return m_Info;
}

const IConstParamInfo& CFunctionValueParamBase::GetInfo() const
{
    return m_Info;
}

char* CFunctionValueParamBase::GetValueAsText() const
{
    return FormatValueWithUnit(m_Info, GetValue());
}

Core::IEventProvider& CFunctionValueParamBase::GetValueChangedEvent() const
{
    return m_ValueChangedEvent;
}

Core::IEventProvider& CFunctionValueParamBase::GetCaptureBegunEvent() const
{
    return m_CaptureBegunEvent;
}

Core::IEventProvider& CFunctionValueParamBase::GetCaptureEndedEvent() const
{
    return m_CaptureEndedEvent;
}

void CFunctionValueParamBase::DisconnectValueChanged(Core::IEventProvider& event)
{
    // One connection only: the command listens to every source, and two sources
    // may be the same object.
    Core::ICommand* command = &m_ValueChangedCommand;
    event.Disconnect(command, false);
}

void CFunctionValueParamBase::OnSourceValueChanged()
{
    m_ValueChangedEvent.Notify();
}

CFunctionValueParamBase::CSource::CSource(CFunctionValueParamBase& owner)
    : m_Owner(owner)
    , m_CaptureBegunCommand(this, &CSource::OnCaptureBegun)
    , m_CaptureEndedCommand(this, &CSource::OnCaptureEnded)
{
}

void CFunctionValueParamBase::CSource::OnCaptureBegun()
{
    const bool wasCaptured = m_Owner.IsCaptured();
    m_Captured = true;
    if (!wasCaptured)
        m_Owner.m_CaptureBegunEvent.Notify();
}

void CFunctionValueParamBase::CSource::OnCaptureEnded()
{
    const bool wasCaptured = m_Owner.IsCaptured();
    m_Captured = false;
    if (wasCaptured && !m_Owner.IsCaptured())
        m_Owner.m_CaptureEndedEvent.Notify();
}

} // namespace Corvel::DataModel::Objects
