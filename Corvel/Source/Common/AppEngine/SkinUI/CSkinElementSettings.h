#pragma once

#include "AppEngine/SkinUI/ISkinWidget.h"
#include "Core/CCharString.h"

namespace Corvel::AppEngine
{

// What a widget that receives a skin keeps of the skin's SKIN element: its descriptive
// texts and how the load report is shown and written.
class CSkinElementSettings : public ISkinWidget
{
public:
    void SetAuthor(const char* text) override { m_Author = text; }
    void SetComment(const char* text) override { m_Comment = text; }
    void SetName(const char* text) override { m_Name = text; }
    void SetLanguageVersion(const char* text) override { m_LanguageVersion = text; }
    void SetEngineVersion(const char* text) override { m_EngineVersion = text; }
    void SetShowInfo(bool show) override { m_ShowInfo = show; }
    void SetShowWarnings(bool show) override { m_ShowWarnings = show; }
    void SetShowMessages(bool show) override { m_ShowMessages = show; }
    void SetLogFilePath(const char* path) override { m_LogFilePath = path; }

protected:
    Core::CCharString m_Author;
    Core::CCharString m_Name;
    Core::CCharString m_Comment;
    Core::CCharString m_LanguageVersion;
    Core::CCharString m_EngineVersion;
    bool m_ShowWarnings = true;
    bool m_ShowInfo = false;
    bool m_ShowMessages = true;
    Core::CCharString m_LogFilePath;
};

} // namespace Corvel::AppEngine
