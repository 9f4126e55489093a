#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinParser.h"
#include "AppEngine/SkinUI/CCustomWidgetParser.h"
#include "Core/TArgReturnCommand.h"

#include <new>

namespace Corvel::AppEngine
{

bool CSkinUIElementsHandler::RegisterCustomWidgetPreParseElements()
{
    if (m_pParser == nullptr)
        return false;
    using Start = Core::TArgReturnCommand<CCustomWidgetParser, bool, const Attributes&>;
    bool ok = true;
    for (const std::unique_ptr<CCustomWidgetParser>& parser : m_CustomWidgetParsers)
    {
        const char* name = parser->GetName();
        if (name == nullptr || *name == '\0' || m_pParser->HasElementStart(name))
            continue;
        ok = m_pParser->RegisterElementStart(name, new (std::nothrow) Start(parser.get(), &CCustomWidgetParser::PreParse)) &&
             ok;
    }
    return ok;
}

} // namespace Corvel::AppEngine
