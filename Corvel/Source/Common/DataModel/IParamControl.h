#pragma once

#include <cstdint>

#include "Core/IEnable.h"
#include "DataModel/ICapture.h"
#include "DataModel/IParamViewer.h"
#include "DataModel/TICaptureObject.h"

namespace Corvel::DataModel::Controls {

// A parameter viewer that also edits: positions and resets written to the
// parameter, the edit gesture (BeginCapture / EndCapture, passed on to the
// parameter) and fine mode, which multiplies the steps while the user drags
// slowly. A disabled control writes nothing but still runs gestures.
class IParamControl : public virtual IParamViewer, public virtual Core::ICapture, public virtual Core::IEnable
{
public:
    // Limited to [0, 1], turned into a value and written to the parameter.
    virtual void SetPosition(double position) = 0;
    virtual void ResetToDefault() = 0;
    // The mirror of the parameter's gesture.
    virtual Core::ICapture& GetCapture() = 0;
    virtual void SetFineMode(bool fine) = 0;
    virtual bool IsFineMode() const = 0;
    // At least 1.
    virtual void SetFineFactor(std::int32_t factor) = 0;
    virtual std::int32_t GetFineFactor() const = 0;
    virtual TICaptureObject<double, Objects::IConstParamInfo>* GetControlledObject() const = 0;
    // How many steps a page key moves.
    virtual double GetPageSteps() const = 0;
};

} // namespace Corvel::DataModel::Controls
