#pragma once

#include "Core/TCommand.h"
#include "DataModel/CParamDataToText.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/TBaseCaptureObjectLink.h"
#include "DataModel/TICaptureObject.h"

namespace Corvel::DataModel::Objects {

// Keeps a string equal to a parameter's text, rendered from the converter's
// template ("{as_string}": the parameter's display text with unit). A change of
// the parameter's descriptor or of the converter rebuilds the text whatever the
// enabled and paused states, unless the link transfers on modification only.
class CCaptureParamToStringLink
    : public TBaseCaptureObjectLink<TIConstCaptureObject<double, IConstParamInfo>, TICaptureObject<const char*, IConstStringInfo>>
{
public:
    using ISourceParam = TIConstCaptureObject<double, IConstParamInfo>;
    using ITargetString = TICaptureObject<const char*, IConstStringInfo>;

    CCaptureParamToStringLink(const ISourceParam* source, ITargetString* target);
    ~CCaptureParamToStringLink() override;

    // For its owner to reconfigure (template, number format).
    CParamDataToText& GetConverter() { return m_Converter; }

protected:
    void Transfer() override;
    void OnSourceDisconnecting() override;
    void OnSourceConnected() override;

private:
    void TransferUnlessOnModificationOnly();

    CParamDataToText m_Converter;
    Core::TCommand<CCaptureParamToStringLink> m_ConverterCommand;
    Core::TCommand<CCaptureParamToStringLink> m_SourceInfoCommand;
};

} // namespace Corvel::DataModel::Objects
