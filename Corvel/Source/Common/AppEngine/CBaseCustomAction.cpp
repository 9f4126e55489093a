#include "AppEngine/CBaseCustomAction.h"

#include "Core/CCharString.h"

namespace Corvel::AppEngine
{

Core::IMessageLog* CBaseCustomAction::SetMessageLog(Core::IMessageLog* log)
{
    Core::IMessageLog* previous = m_pLog;
    m_pLog = log;
    return previous;
}

void CBaseCustomAction::ReportMissingObject(const char* identifier) const
{
    if (m_pLog == nullptr)
        return;
    Core::CCharString text(identifier != nullptr ? identifier : "");
    text.Append(": Unknown identifier (object does not exist).");
    m_pLog->Log(0, text.GetString(), 0);
}

void CBaseCustomAction::ReportWrongObjectType(const char* identifier, const char* kindWord) const
{
    if (m_pLog == nullptr)
        return;
    Core::CCharString text(identifier != nullptr ? identifier : "");
    text.Append(": Unknown ");
    text.Append(kindWord != nullptr ? kindWord : "");
    text.Append(" identifier (wrong object type).");
    m_pLog->Log(0, text.GetString(), 0);
}

} // namespace Corvel::AppEngine
