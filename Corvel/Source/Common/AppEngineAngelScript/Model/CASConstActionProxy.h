#pragma once

#include "AppEngineAngelScript/Model/CASProxyBase.h"
#include "DataModel/IConstAction.h"

namespace Corvel::AppEngineAngelScript {

// "Cv::Action": a model action that scripts call like a function.
class CASConstActionProxy : public CASProxyBase
{
public:
    CASConstActionProxy(CASProxyPool* pool, DataModel::Objects::IConstAction* action);
    void Disconnect() override;

    void Call();

    static bool Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace);

private:
    DataModel::Objects::IConstAction* m_pAction = nullptr;
};

} // namespace Corvel::AppEngineAngelScript
