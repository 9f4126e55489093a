#pragma once

#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/TCaptureObjectLink.h"

namespace Corvel::DataModel::Objects {

// A custom property that follows another: the target keeps its own clone of each
// new source value (skipped when the values compare equal), and edit gestures are
// mirrored.
class CCaptureCustomPropertyLink : public TCaptureObjectLink<IConstCaptureCustomProperty, ICaptureCustomProperty>
{
public:
    CCaptureCustomPropertyLink(const IConstCaptureCustomProperty* source, ICaptureCustomProperty* target)
        : TCaptureObjectLink(source, target)
    {
    }
};

} // namespace Corvel::DataModel::Objects
