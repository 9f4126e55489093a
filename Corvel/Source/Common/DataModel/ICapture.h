#pragma once

#include "DataModel/IConstCapture.h"

namespace Corvel::Core {

// Gestures do not nest: a second BeginCapture is ignored and the first
// EndCapture ends the gesture.
class ICapture : public virtual IConstCapture
{
public:
    virtual void BeginCapture() = 0;
    virtual void EndCapture() = 0;
};

} // namespace Corvel::Core
