#include "DataModel/CMTCaptureCurve.h"

#include "Math/DefaultFunctions.h"

namespace Corvel::DataModel::Objects {

CMTCaptureCurve::CMTCaptureCurve(Core::ILock* lock)
    : TCaptureObject(lock)
{
    m_Value.SetValue(Math::GetIdentityFunction());
}

CMTCaptureCurve::~CMTCaptureCurve() = default;

} // namespace Corvel::DataModel::Objects
