#pragma once

#include "Core/CCharString.h"
#include "Core/IConstNamedAttributes.h"

namespace Corvel::AppEngine
{

class CSkinUIElementsHandler;

// The element of a widget made outside the skin engine: the handler registers its
// name after the built-in vocabulary, with Parse as the start of the parse pass
// and PreParse as that of the pre-parse pass.
class CCustomWidgetParser
{
public:
    // The handler is not owned; the name is copied.
    CCustomWidgetParser(CSkinUIElementsHandler* handler, const char* name) : m_pHandler(handler), m_Name(name) {}
    virtual ~CCustomWidgetParser() = default;
    CCustomWidgetParser(const CCustomWidgetParser&) = delete;
    CCustomWidgetParser& operator=(const CCustomWidgetParser&) = delete;

    const char* GetName() const { return m_Name.GetString(); }
    CSkinUIElementsHandler* GetHandler() const { return m_pHandler; }

    virtual bool Parse(const Containers::IConstNamedAttributes& attributes) = 0;
    virtual bool PreParse(const Containers::IConstNamedAttributes& attributes) = 0;

private:
    CSkinUIElementsHandler* m_pHandler;
    Core::CCharString m_Name;
};

} // namespace Corvel::AppEngine
