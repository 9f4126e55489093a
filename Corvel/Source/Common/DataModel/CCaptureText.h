#pragma once

#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "DataModel/TICaptureValue.h"

namespace Corvel::DataModel {

// A light writable text with a capture state and no descriptor, for texts that only
// widgets and links edit. Every SetValue notifies, changed or not.
class CCaptureText : public virtual TICaptureValue<const char*>
{
public:
    // Null gives the empty text.
    explicit CCaptureText(const char* text = nullptr);
    CCaptureText(const CCaptureText&) = delete;
    CCaptureText& operator=(const CCaptureText&) = delete;

    Core::IEventProvider& GetValueChangedEvent() const override;
    // Never null.
    const char* GetValue() const override;
    // Null empties the text and gives its memory back.
    void SetValue(const char* text) override;
    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;
    bool IsCaptured() const override;
    void BeginCapture() override;
    void EndCapture() override;

private:
    Core::CCharString m_Text;
    mutable Core::CEventProvider m_ValueChangedEvent;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
    bool m_Captured = false;
};

} // namespace Corvel::DataModel
