#pragma once

#include "DataModel/CaptureObjectKinds.h"
#include "DataModel/ICapture.h"
#include "DataModel/TICaptureObject.h"

namespace Corvel::DataModel {

// The writable face that the writable property wrappers add to their read-only part:
// edit gestures go to the capture state (possibly shared with the host's own control,
// so a gesture on either side is seen by both), and text is parsed by the kind's rule
// and set through the wrapper's SetValue.
template <class IConstInfo>
class TWritableCaptureValueWrapperBase
    : public virtual TICaptureObject<typename TCaptureObjectKind<IConstInfo>::Value, IConstInfo>
{
public:
    TWritableCaptureValueWrapperBase(const TWritableCaptureValueWrapperBase&) = delete;
    TWritableCaptureValueWrapperBase& operator=(const TWritableCaptureValueWrapperBase&) = delete;

    void BeginCapture() override { m_pCapture->BeginCapture(); }
    void EndCapture() override { m_pCapture->EndCapture(); }

    // Parameters: an unreadable text changes and notifies nothing; a readable one is
    // clamped to the descriptor's range. Strings: the text itself.
    bool SetValueFromText(const char* text) override
    {
        return TCaptureObjectKind<IConstInfo>::FromText(*this, text);
    }

protected:
    explicit TWritableCaptureValueWrapperBase(Core::ICapture* capture) : m_pCapture(capture) {}
    ~TWritableCaptureValueWrapperBase() override = default;

private:
    Core::ICapture* m_pCapture;
};

} // namespace Corvel::DataModel
