#pragma once

#include "AppEngine/CSkinParser.h"
#include "Core/CCharString.h"

#include <vector>

namespace Corvel::AppEngine {

// A skin parser that writes the elements no handler takes as XML text, one line per
// tag, so that preprocessed foreign markup (inline SVG) can be handed to its reader.
class CSkinParserToXmlString : public CSkinParser
{
public:
    explicit CSkinParserToXmlString(Core::IMessageLog* log);

    bool DispatchStart(const char* name, const Containers::IConstNamedAttributes& attributes, bool& handled) override;
    bool DispatchEnd(const char* name, bool& handled) override;

    const char* GetXmlText() const { return m_Text.GetString(); }

private:
    Core::CCharString m_Text;
    // One entry per dispatched element still open: whether its start tag was written,
    // so that a directive with a start handler but no end handler leaves no stray end tag.
    std::vector<bool> m_Written;
};

} // namespace Corvel::AppEngine
