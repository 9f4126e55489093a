#include "DataModel/CCaptureCurve.h"

#include "Math/DefaultFunctions.h"

namespace Corvel::DataModel::Objects {

CCaptureCurve::CCaptureCurve(const Math::IFunction* initial, std::int32_t owned)
{
    if (initial != nullptr)
        m_Value.AdoptValue(initial, owned);
    else
        m_Value.SetValue(Math::GetIdentityFunction());
}

CCaptureCurve::~CCaptureCurve() = default;

} // namespace Corvel::DataModel::Objects
