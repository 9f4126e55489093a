#include "DataModel/CCaptureString.h"

namespace Corvel::DataModel::Objects {

CCaptureString::CCaptureString(const char* text)
{
    m_Value.SetValue(text != nullptr ? text : "");
}

void CCaptureString::ApplyValue(const char* text)
{
    if (StringEquals()(m_Value.GetValue(), text))
        return;
    StoreText(text);
    m_Value.GetEventProvider().Notify();
}

void CCaptureString::StoreText(const char* text)
{
    m_Value.SetValueSilently(text);
}

} // namespace Corvel::DataModel::Objects
