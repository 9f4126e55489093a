#include "DataModel/CMTCaptureParam.h"

#include "DataModel/CaptureObjectHelpers.h"

namespace Corvel::DataModel::Objects {

CMTCaptureParam::CMTCaptureParam(Core::ILock* lock)
    : TCaptureObject(lock)
{
    m_Value.SetValue(0.0);
}

void CMTCaptureParam::ApplyValue(double value)
{
    m_Value.SetValue(ClampParamValue(value, m_Info.GetMinValue(), m_Info.GetMaxValue()));
}

} // namespace Corvel::DataModel::Objects
