#pragma once

#include "Core/CEventProvider.h"
#include "DataModel/ICapture.h"

namespace Corvel::Core {

// The capture state of an edit gesture on its own, for controls that have no value.
class CCapture : public virtual ICapture
{
public:
    CCapture() = default;
    CCapture(const CCapture&) = delete;
    CCapture& operator=(const CCapture&) = delete;

    IEventProvider& GetCaptureBegunEvent() const override;
    IEventProvider& GetCaptureEndedEvent() const override;
    bool IsCaptured() const override;
    void BeginCapture() override;
    void EndCapture() override;

private:
    mutable CEventProvider m_CaptureBegunEvent;
    mutable CEventProvider m_CaptureEndedEvent;
    bool m_Captured = false;
};

} // namespace Corvel::Core
