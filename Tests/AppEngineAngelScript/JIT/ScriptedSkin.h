#pragma once

#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngineAngelScript/Model/CASAppScriptEngine.h"
#include "AppEngineAngelScript/Model/CASAppScriptEngineFactory.h"
#include "Core/CMemMessageLog.h"

#include <angelscript.h>

#include <memory>

namespace Corvel::Test {

// A skin model built from markup with the application script engine, the way a
// plug-in loads its skin; every object is required.
class CScriptedSkin
{
public:
    CScriptedSkin()
        : m_Parser(&m_Log), m_pModel(std::make_unique<AppEngine::CSkinModel>(&m_Log, nullptr, nullptr)),
          m_Factory(&m_Log, &m_Parser, m_pModel.get())
    {
        m_Factory.RequireObjects("*");
        m_pModel->SetScriptEngineFactory(&AppEngineAngelScript::CASAppScriptEngineFactory::GetInstance());
    }

    // The script engine the skin created, or null when the markup did not parse.
    AppEngineAngelScript::CASAppScriptEngine* Parse(const char* markup)
    {
        if (!m_Parser.ParseString(markup))
            return nullptr;
        return dynamic_cast<AppEngineAngelScript::CASAppScriptEngine*>(m_pModel->GetCreatedScriptEngine());
    }
    // The function of the skin's script module, or null.
    AS_NAMESPACE_QUALIFIER asIScriptFunction* Function(AppEngineAngelScript::CASAppScriptEngine* scripts,
                                                       const char* name) const
    {
        AS_NAMESPACE_QUALIFIER asIScriptEngine* engine =
            scripts != nullptr ? scripts->GetScriptEngine() : nullptr;
        AS_NAMESPACE_QUALIFIER asIScriptModule* module =
            engine != nullptr ? engine->GetModule("", AS_NAMESPACE_QUALIFIER asGM_ONLY_IF_EXISTS) : nullptr;
        return module != nullptr ? module->GetFunctionByName(name) : nullptr;
    }
    AppEngine::CSkinModel* Model() const { return m_pModel.get(); }
    // Closes the skin: its objects and scripts go.
    void Close() { m_pModel.reset(); }

    CoreUtilities::CMemMessageLog& Log() { return m_Log; }

private:
    CoreUtilities::CMemMessageLog m_Log;
    AppEngine::CSkinParser m_Parser;
    std::unique_ptr<AppEngine::CSkinModel> m_pModel;
    AppEngine::CSkinModelFactory m_Factory;
};

} // namespace Corvel::Test
