#include "DataModel/CCaptureParam.h"

#include "DataModel/CaptureObjectHelpers.h"

namespace Corvel::DataModel::Objects {

CCaptureParam::CCaptureParam()
    : m_InfoChangedCommand(this, &CCaptureParam::OnInfoChanged)
{
    m_Info.GetEventProvider().Connect(m_InfoChangedCommand);
}

CCaptureParam::~CCaptureParam()
{
    m_Info.GetEventProvider().DisconnectAll(&m_InfoChangedCommand);
}

void CCaptureParam::ApplyValue(double value)
{
    if (m_Clamp)
        value = ClampParamValue(value, m_Info.GetMinValue(), m_Info.GetMaxValue());
    m_Value.SetValue(value);
}

void CCaptureParam::OnInfoChanged()
{
    StoreValue(GetStoredValue());
}

} // namespace Corvel::DataModel::Objects
