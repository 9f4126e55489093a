#pragma once

#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/CParamValueToText.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/TIConstCaptureObject.h"

namespace Corvel::DataModel::Objects {

// Renders a template for a parameter object, as text viewers show it: "{value}", "{min}",
// "{max}" and "{default}" through the embedded converter's number formatting, and
// "{unit}", "{comment}", "{name}", "{display_name}", "{text_value}", "{as_string}".
// Its provider is told when the template or the number formatting changes.
class CParamDataToText
{
public:
    CParamDataToText(const char* format, bool useSIPrefix, const char* textTemplate);
    CParamDataToText(const CParamDataToText&) = delete;
    CParamDataToText& operator=(const CParamDataToText&) = delete;
    virtual ~CParamDataToText();

    // A new text (array new; null only when memory runs out).
    virtual void Convert(const TIConstCaptureObject<double, IConstParamInfo>& object, char*& text) const;

    // Notifies only when the template changes.
    void SetTemplate(const char* textTemplate);
    const char* GetTemplate() const;
    // The number formatting, for its owner to tune.
    CParamValueToText& GetValueToText() { return m_Converter; }
    const CParamValueToText& GetValueToText() const { return m_Converter; }
    Core::IEventProvider& GetEventProvider() const;

private:
    void OnConverterChanged();

    CParamValueToText m_Converter;
    Core::CCharString m_Template;
    mutable Core::CEventProvider m_EventProvider;
    Core::TCommand<CParamDataToText> m_ConverterListener;
};

} // namespace Corvel::DataModel::Objects
