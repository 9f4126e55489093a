/*
 * Adds an icon to the object descriptor and reports its replacement through the descriptor's
 * change event.
 */
#include "DataModel/CActionInfo.h"

namespace Corvel::DataModel::Objects {

CActionInfo::CActionInfo(const char* name, const char* description, const Graphics::I2DGraphics* icon,
                         std::int32_t owned)
    : CObjectInfo(name, description)
    , m_Icon(icon, owned)
{
}

CActionInfo::~CActionInfo() = default;

const Graphics::I2DGraphics* CActionInfo::GetIcon() const
{
    return m_Icon.Get();
}

void CActionInfo::SetIcon(const Graphics::I2DGraphics* icon, std::int32_t owned)
{
    // Stored before the notification, so that listeners asking for the icon get the new one.
    m_Icon.Set(icon, owned);
    NotifyChanged();
}

} // namespace Corvel::DataModel::Objects
