#pragma once

#include "AppEngine/CDefineParser.h"
#include "AppEngine/CTemplateParser.h"
#include "Core/CCharString.h"
#include "Core/CNamedAttributes.h"

namespace Corvel::Core {
class IMessageLog;
}

namespace Corvel::AppEngine {

// A skin parser's preprocessor state: the vocabulary and values that markup read
// later (a sub-skin, a collection's items) shares with the skin that declared them.
class CSkinParserContext
{
public:
    // The log receives definition and template problems; null keeps them silent.
    explicit CSkinParserContext(Core::IMessageLog* log = nullptr);
    CSkinParserContext(const CSkinParserContext&) = delete;
    CSkinParserContext& operator=(const CSkinParserContext&) = delete;

    CDefineParser& GetDefinitions() { return m_Definitions; }
    const CDefineParser& GetDefinitions() const { return m_Definitions; }
    CTemplateParser& GetTemplates() { return m_Templates; }
    const CTemplateParser& GetTemplates() const { return m_Templates; }
    Containers::CNamedAttributes& GetVariables() { return m_Variables; }
    const Containers::CNamedAttributes& GetVariables() const { return m_Variables; }
    Core::CCharString& GetRootPath() { return m_RootPath; }
    const Core::CCharString& GetRootPath() const { return m_RootPath; }
    Core::CCharString& GetCurrentFilePath() { return m_CurrentFilePath; }
    const Core::CCharString& GetCurrentFilePath() const { return m_CurrentFilePath; }

private:
    CDefineParser m_Definitions;
    CTemplateParser m_Templates;
    Containers::CNamedAttributes m_Variables;
    Core::CCharString m_RootPath;
    Core::CCharString m_CurrentFilePath;
};

} // namespace Corvel::AppEngine
