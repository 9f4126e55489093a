#pragma once

#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/TIConstCaptureObjectWrapper.h"

namespace Corvel::DataModel::Objects {

// Shared by the read-only parameters that read a function object at the values of
// other parameters: the descriptor, the three events, value-changed forwarded from
// every source, and "captured while any source is".
class CFunctionValueParamBase : public TIConstCaptureObjectWrapper<double, IConstParamInfo>
{
public:
    using IConstCaptureParam = TIConstCaptureObject<double, IConstParamInfo>;

    CFunctionValueParamBase(const CFunctionValueParamBase&) = delete;
    CFunctionValueParamBase& operator=(const CFunctionValueParamBase&) = delete;

    const IConstObjectInfo& GetObjectInfo() const override;
    const IConstParamInfo& GetInfo() const override;
    char* GetValueAsText() const override;
    Core::IEventProvider& GetValueChangedEvent() const override;
    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;

protected:
    CFunctionValueParamBase();
    ~CFunctionValueParamBase() override = default;

    // One source's listeners and whether it holds a capture now. The flag outlives a
    // disconnection, as a source may be swapped mid-capture.
    class CSource
    {
    public:
        explicit CSource(CFunctionValueParamBase& owner);
        CSource(const CSource&) = delete;
        CSource& operator=(const CSource&) = delete;

        bool IsCaptured() const { return m_Captured; }

        template <class TSource>
        void Connect(const TSource& source)
        {
            source.GetValueChangedEvent().Connect(m_Owner.m_ValueChangedCommand);
            source.GetCaptureBegunEvent().Connect(m_CaptureBegunCommand);
            source.GetCaptureEndedEvent().Connect(m_CaptureEndedCommand);
        }

        template <class TSource>
        void Disconnect(const TSource& source)
        {
            m_Owner.DisconnectValueChanged(source.GetValueChangedEvent());
            source.GetCaptureBegunEvent().DisconnectAll(&m_CaptureBegunCommand);
            source.GetCaptureEndedEvent().DisconnectAll(&m_CaptureEndedCommand);
        }

    private:
        void OnCaptureBegun();
        void OnCaptureEnded();

        CFunctionValueParamBase& m_Owner;
        bool m_Captured = false;
        Core::TCommand<CSource> m_CaptureBegunCommand;
        Core::TCommand<CSource> m_CaptureEndedCommand;
    };

    CParamInfo m_Info;

private:
    void DisconnectValueChanged(Core::IEventProvider& event);
    void OnSourceValueChanged();

    mutable Core::CEventProvider m_ValueChangedEvent;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
    Core::TCommand<CFunctionValueParamBase> m_ValueChangedCommand;
};

} // namespace Corvel::DataModel::Objects
