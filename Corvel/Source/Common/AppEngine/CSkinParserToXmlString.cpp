#include "AppEngine/CSkinParserToXmlString.h"

#include "Core/IConstNamedAttributes.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/XmlEscape.h"

namespace Corvel::AppEngine {

CSkinParserToXmlString::CSkinParserToXmlString(Core::IMessageLog* log)
    : CSkinParser(log)
{
    SetReportUnknownTags(false);
}

bool CSkinParserToXmlString::DispatchStart(const char* name, const Containers::IConstNamedAttributes& attributes,
                                           bool& handled)
{
    bool taken = false;
    const bool result = CSkinParser::DispatchStart(name, attributes, taken);
    handled = true;
    m_Written.push_back(!taken);
    if (taken)
        return result;
    m_Text.Append("<");
    m_Text.Append(name);
    Containers::ForEachPair(attributes, [&](const char* key, const char* value) {
        m_Text.Append(" ");
        m_Text.Append(key);
        m_Text.Append("=\"");
        if (char* escaped = Core::EscapeXmlText(value))
        {
            m_Text.Append(escaped);
            delete[] escaped;
        }
        m_Text.Append("\"");
    });
    m_Text.Append(">\n");
    return result;
}

bool CSkinParserToXmlString::DispatchEnd(const char* name, bool& handled)
{
    const bool written = m_Written.empty() || m_Written.back();
    if (!m_Written.empty())
        m_Written.pop_back();
    bool taken = false;
    const bool result = CSkinParser::DispatchEnd(name, taken);
    handled = true;
    if (taken || !written)
        return result;
    m_Text.Append("</");
    m_Text.Append(name);
    m_Text.Append(">\n");
    return true;
}

} // namespace Corvel::AppEngine
