#pragma once

#include "DataModel/I2DGraphics.h"
#include "DataModel/IConstObjectInfo.h"

namespace Corvel::DataModel::Objects {

// An action's descriptor: name, description (the comment), metadata and icon.
class IConstActionInfo : public virtual IConstObjectInfo
{
public:
    // Null when the action has no icon.
    virtual const Graphics::I2DGraphics* GetIcon() const = 0;
};

} // namespace Corvel::DataModel::Objects
