#pragma once

#include "Core/CNamedAttributes.h"

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <memory>

namespace Corvel::AppEngine {

// UTF-8 form of a text from the XML reader. The process locale does not matter, so a
// skin reads the same in every host. Unpaired surrogates become U+FFFD. Short texts
// stay in the object itself: the reader converts every attribute of every element.
class CXMLUtf8Text
{
public:
    explicit CXMLUtf8Text(const XMLCh* text);
    CXMLUtf8Text(const CXMLUtf8Text&) = delete;
    CXMLUtf8Text& operator=(const CXMLUtf8Text&) = delete;

    // Null for a null text or when memory ran out.
    const char* GetString() const { return m_Text; }

private:
    std::unique_ptr<char[]> m_Large;
    const char* m_Text;
    // Last, so that an overrun leaves the object where the sanitizer sees it.
    char m_Small[128];
};

// Named attributes that also take the reader's 16-bit names and values, so that an
// element's attribute list can be filled straight from the XML reader.
class CXMLNamedAttributes : public Containers::CNamedAttributes
{
public:
    CXMLNamedAttributes() = default;
    CXMLNamedAttributes(const CXMLNamedAttributes& other) = default;
    CXMLNamedAttributes& operator=(const CXMLNamedAttributes& other) = default;
    ~CXMLNamedAttributes() override = default;

    // Same rules as SetValue on the UTF-8 forms: an empty or null name stores nothing,
    // a null value is stored as no value, an existing value is replaced.
    virtual void SetXMLValue(const XMLCh* name, const XMLCh* value);
};

} // namespace Corvel::AppEngine
