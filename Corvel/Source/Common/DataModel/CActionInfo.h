#pragma once

#include <cstdint>

#include "Containers/TOwnership.h"
#include "DataModel/CObjectInfo.h"
#include "DataModel/IActionInfo.h"

namespace Corvel::DataModel::Objects {

// The descriptor of an action: the object descriptor plus an optional icon,
// owned or borrowed.
class CActionInfo : public CObjectInfo, public virtual IActionInfo
{
public:
    explicit CActionInfo(const char* name = nullptr, const char* description = nullptr,
                         const Graphics::I2DGraphics* icon = nullptr, std::int32_t owned = 0);
    ~CActionInfo() override;

    const Graphics::I2DGraphics* GetIcon() const override;
    // An owned old icon other than the new one is destroyed; then the change
    // event is notified, as for every change of a descriptor.
    void SetIcon(const Graphics::I2DGraphics* icon, std::int32_t owned) override;

private:
    Core::TOwnership<const Graphics::I2DGraphics> m_Icon;
};

} // namespace Corvel::DataModel::Objects
