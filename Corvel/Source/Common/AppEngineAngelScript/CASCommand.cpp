/*
 * Runs a held snippet on demand and deletes it, on replacement or destruction, only while it is
 * flagged as owned.
 */
#include "AppEngineAngelScript/CASCommand.h"

#include "AppEngineAngelScript/IASScript.h"

namespace Corvel::AngelScriptEngine {

CASCommand::CASCommand(IASScript* script, bool owned, Core::IMessageLog* log)
    : m_pScript(script), m_Owned(owned), m_pLog(log)
{
}

CASCommand::~CASCommand()
{
    if (m_Owned)
        delete m_pScript;
}

void CASCommand::SetScript(IASScript* script, bool owned)
{
    // Passing the current snippet again keeps it alive and only changes its ownership.
    if (m_Owned && m_pScript != script)
        delete m_pScript;
    m_pScript = script;
    m_Owned = owned;
}

void CASCommand::Execute()
{
    if (m_pScript != nullptr)
        m_pScript->Execute(m_pLog);
}

} // namespace Corvel::AngelScriptEngine
