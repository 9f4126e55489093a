#pragma once

#include "DataModel/ICaptureSurface.h"
#include "DataModel/TCaptureObjectLink.h"

namespace Corvel::DataModel::Objects {

// A surface that follows another surface: each change of the source's function is
// cloned into the target, and edit gestures are mirrored. Binary functions compare
// equal only to the very object held, so every copy counts as a change of the target.
class CCaptureSurfaceLink : public TCaptureObjectLink<IConstCaptureSurface, ICaptureSurface>
{
public:
    CCaptureSurfaceLink(const IConstCaptureSurface* source, ICaptureSurface* target)
        : TCaptureObjectLink(source, target)
    {
    }
};

} // namespace Corvel::DataModel::Objects
