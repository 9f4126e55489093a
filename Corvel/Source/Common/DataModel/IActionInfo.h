#pragma once

#include <cstdint>

#include "DataModel/IConstActionInfo.h"
#include "DataModel/IObjectInfo.h"

namespace Corvel::DataModel::Objects {

class IActionInfo : public virtual IConstActionInfo, public virtual IObjectInfo
{
public:
    // owned 1: the descriptor destroys the icon when it lets it go.
    virtual void SetIcon(const Graphics::I2DGraphics* icon, std::int32_t owned) = 0;
};

} // namespace Corvel::DataModel::Objects
