#include "DataModel/CParamDataToText.h"

#include "Core/StringHelpers.h"
#include "DataModel/DisplayName.h"
#include "DataModel/TextTemplate.h"

#include <cstring>
#include <string>

namespace Corvel::DataModel::Objects {

namespace {

void AppendOwned(Core::CCharString& output, char* text)
{
    output.Append(text);
    delete[] text;
}

// The metadata's "display_name" text; false when there is none.
bool AppendDisplayName(const IConstObjectInfo& info, Core::CCharString& output)
{
    std::string name;
    if (!ReadDisplayName(info, name))
        return false;
    output.Append(name.c_str());
    return true;
}

} // namespace

CParamDataToText::CParamDataToText(const char* format, bool useSIPrefix, const char* textTemplate)
    : m_Converter(format, useSIPrefix, "{value}")
    , m_Template(textTemplate)
    , m_ConverterListener(this, &CParamDataToText::OnConverterChanged)
{
    m_Converter.GetEventProvider().Connect(m_ConverterListener);
}

CParamDataToText::~CParamDataToText()
{
    Core::ICommand* listener = &m_ConverterListener;
    m_Converter.GetEventProvider().Disconnect(listener, false);
}

void CParamDataToText::Convert(const TIConstCaptureObject<double, IConstParamInfo>& object, char*& text) const
{
    const IConstParamInfo& info = object.GetInfo();
    const double value = object.GetValue();
    Core::CCharString output;
    RenderTextTemplate(m_Template, output, [&](const char* token, Core::CCharString& out) {
        if (std::strcmp(token, "{value}") == 0)
        {
            m_Converter.FormatNumber(value, out);
        }
        else if (std::strcmp(token, "{unit}") == 0)
        {
            out.Append(info.GetUnit());
        }
        else if (std::strcmp(token, "{min}") == 0)
        {
            m_Converter.FormatNumber(info.GetMinValue(), out);
        }
        else if (std::strcmp(token, "{max}") == 0)
        {
            m_Converter.FormatNumber(info.GetMaxValue(), out);
        }
        else if (std::strcmp(token, "{default}") == 0)
        {
            m_Converter.FormatNumber(info.GetDefaultValue(), out);
        }
        else if (std::strcmp(token, "{comment}") == 0)
        {
            out.Append(info.GetComment());
        }
        else if (std::strcmp(token, "{name}") == 0)
        {
            out.Append(info.GetName());
        }
        else if (std::strcmp(token, "{display_name}") == 0)
        {
            if (!AppendDisplayName(info, out))
                out.Append(info.GetName());
        }
        else if (std::strcmp(token, "{text_value}") == 0)
        {
            char* valueText = nullptr;
            info.GetValueToText()->ValueToText(valueText, value);
            AppendOwned(out, valueText);
        }
        else if (std::strcmp(token, "{as_string}") == 0)
        {
            AppendOwned(out, object.GetValueText());
        }
        else
        {
            return false;
        }
        return true;
    });
    text = output.Duplicate();
}

void CParamDataToText::SetTemplate(const char* textTemplate)
{
    if (m_Template == Core::NonNullString(textTemplate))
        return;
    m_Template = textTemplate;
    m_EventProvider.Notify();
}

const char* CParamDataToText::GetTemplate() const { return m_Template; }

Core::IEventProvider& CParamDataToText::GetEventProvider() const { return m_EventProvider; }

void CParamDataToText::OnConverterChanged() { m_EventProvider.Notify(); }

} // namespace Corvel::DataModel::Objects
