#include "DataModel/CCaptureSurface.h"

namespace Corvel::DataModel::Objects {

CCaptureSurface::CCaptureSurface(const Math::IBinaryFunction* initial, std::int32_t owned)
{
    if (initial != nullptr)
        m_Value.AdoptValue(initial, owned);
}

CCaptureSurface::~CCaptureSurface() = default;

} // namespace Corvel::DataModel::Objects
