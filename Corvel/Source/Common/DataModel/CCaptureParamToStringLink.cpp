#include "DataModel/CCaptureParamToStringLink.h"

namespace Corvel::DataModel::Objects {

CCaptureParamToStringLink::CCaptureParamToStringLink(const ISourceParam* source, ITargetString* target)
    : TBaseCaptureObjectLink(source, target)
    , m_Converter("%.1f", false, "{as_string}")
    , m_ConverterCommand(this, &CCaptureParamToStringLink::TransferUnlessOnModificationOnly)
    , m_SourceInfoCommand(this, &CCaptureParamToStringLink::TransferUnlessOnModificationOnly)
{
    m_Converter.GetEventProvider().Connect(m_ConverterCommand);
    OnSourceConnected();
}

CCaptureParamToStringLink::~CCaptureParamToStringLink()
{
    Disconnect();
    m_Converter.GetEventProvider().DisconnectAll(&m_ConverterCommand);
}

void CCaptureParamToStringLink::Transfer()
{
    const ISourceParam* source = GetSource();
    ITargetString* target = GetTarget();
    if (source == nullptr || target == nullptr)
        return;
    char* text = nullptr;
    m_Converter.Convert(*source, text);
    if (text == nullptr)
        return;
    target->SetValue(text);
    delete[] text;
}

void CCaptureParamToStringLink::OnSourceDisconnecting()
{
    if (GetSource() != nullptr)
        GetSource()->GetInfo().GetEventProvider().DisconnectAll(&m_SourceInfoCommand);
    TransferUnlessOnModificationOnly();
}

void CCaptureParamToStringLink::OnSourceConnected()
{
    if (GetSource() != nullptr)
        GetSource()->GetInfo().GetEventProvider().Connect(m_SourceInfoCommand);
    TransferUnlessOnModificationOnly();
}

void CCaptureParamToStringLink::TransferUnlessOnModificationOnly()
{
    if (!IsOnModificationOnly())
        Transfer();
}

} // namespace Corvel::DataModel::Objects
