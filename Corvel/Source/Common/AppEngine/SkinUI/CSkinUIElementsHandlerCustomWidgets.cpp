#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinParser.h"
#include "AppEngine/SkinUI/CCustomWidgetParser.h"
#include "Core/TArgReturnCommand.h"
#include "Core/TReturnCommand.h"

#include <new>

namespace Corvel::AppEngine
{

bool CSkinUIElementsHandler::RegisterCustomWidgetPreParseElements()
{
    return RegisterCustomWidgetElements(true);
}

CSkinUIElementsHandler::CustomWidgets CSkinUIElementsHandler::GetCustomWidgets() const
{
    CustomWidgets widgets;
    for (const std::unique_ptr<CCustomWidgetParser>& parser : m_CustomWidgetParsers)
        widgets.emplace_back(parser->GetName(), parser->GetFactory());
    return widgets;
}

bool CSkinUIElementsHandler::AdoptCustomWidgets(const CustomWidgets& widgets)
{
    for (const auto& [name, factory] : widgets)
        AddCustomWidgetParser(new (std::nothrow) CCustomWidgetParser(this, name.GetString(), factory, false));
    return RegisterCustomWidgetElements(false);
}

bool CSkinUIElementsHandler::RegisterCustomWidgetElements(bool preParse)
{
    if (m_pParser == nullptr)
        return false;
    using Start = Core::TArgReturnCommand<CCustomWidgetParser, bool, const Attributes&>;
    using End = Core::TReturnCommand<CSkinUIElementsHandler, bool>;
    bool ok = true;
    for (const std::unique_ptr<CCustomWidgetParser>& parser : m_CustomWidgetParsers)
    {
        const char* name = parser->GetName();
        // The parser would replace the handler of a taken name: a custom widget never
        // takes the place of a built-in or model element.
        if (name == nullptr || *name == '\0' || m_pParser->HasElementStart(name))
            continue;
        auto start = preParse ? &CCustomWidgetParser::PreParse : &CCustomWidgetParser::Parse;
        ok = m_pParser->RegisterElementStart(name, new (std::nothrow) Start(parser.get(), start)) && ok;
        if (!preParse)
            ok = m_pParser->RegisterElementEnd(name, new (std::nothrow) End(this, &CSkinUIElementsHandler::EndWidget)) &&
                 ok;
    }
    return ok;
}

} // namespace Corvel::AppEngine
