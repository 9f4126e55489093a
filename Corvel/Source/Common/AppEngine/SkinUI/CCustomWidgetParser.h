#pragma once

#include "Containers/TOwnership.h"
#include "Core/CCharString.h"
#include "Core/IConstNamedAttributes.h"

namespace Corvel::AppEngine
{

class CSkinUIElementsHandler;
class ICustomWidgetFactory;

// The element of a widget made outside the skin engine: the handler registers its
// name after the built-in vocabulary, with Parse as the start of the parse pass
// and PreParse as that of the pre-parse pass.
class CCustomWidgetParser
{
public:
    // The handler is not owned; the name is copied; an owned factory is destroyed
    // with the parser.
    CCustomWidgetParser(CSkinUIElementsHandler* handler, const char* name, const ICustomWidgetFactory* factory,
                        bool owned);
    virtual ~CCustomWidgetParser();
    CCustomWidgetParser(const CCustomWidgetParser&) = delete;
    CCustomWidgetParser& operator=(const CCustomWidgetParser&) = delete;

    const char* GetName() const { return m_Name.GetString(); }
    CSkinUIElementsHandler* GetHandler() const { return m_pHandler; }
    const ICustomWidgetFactory* GetFactory() const { return m_Factory.Get(); }

    // False, with nothing attached, when the factory makes no widget.
    virtual bool Parse(const Containers::IConstNamedAttributes& attributes);
    // Marks as required what the widget asks for when it connects.
    virtual bool PreParse(const Containers::IConstNamedAttributes& attributes);

private:
    Core::TOwnership<const ICustomWidgetFactory> m_Factory;
    CSkinUIElementsHandler* m_pHandler;
    Core::CCharString m_Name;
};

} // namespace Corvel::AppEngine
