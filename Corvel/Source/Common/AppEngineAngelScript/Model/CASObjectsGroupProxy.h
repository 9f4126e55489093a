#pragma once

#include "AppEngineAngelScript/Model/CASProxyBase.h"

#include <string>

BEGIN_AS_NAMESPACE
class CScriptArray;
class CScriptDictionary;
class CScriptHandle;
END_AS_NAMESPACE

namespace Corvel::AppEngineAngelScript {

class CASAppScriptEngine;

// "Cv::ConstGroup": an objects group whose members scripts reach by alias and whose
// content they save into a dictionary.
class CASConstObjectsGroupProxy : public CASProxyBase
{
public:
    CASConstObjectsGroupProxy(CASProxyPool* pool, Runtime::IDynamicObject* group, CASAppScriptEngine* engine);
    void Disconnect() override;

    bool SaveTo(AS_NAMESPACE_QUALIFIER CScriptDictionary& dictionary) const;
    // The handle of the member under the alias, as "getObjectById" gives it.
    AS_NAMESPACE_QUALIFIER CScriptHandle GetMember(const std::string& alias) const;
    // A new array of the members' aliases; null when dead.
    AS_NAMESPACE_QUALIFIER CScriptArray* GetKeys() const;
    Runtime::IDynamicObject* GetConstObject() const { return m_pConstObject; }

    static bool Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace);

protected:
    Runtime::IDynamicObject* m_pConstObject = nullptr;
    CASAppScriptEngine* m_pEngine = nullptr;
    AS_NAMESPACE_QUALIFIER asITypeInfo* m_pArrayType = nullptr;
};

// "Cv::Group": a group that scripts load, copy into, and add members to by identifier.
class CASObjectsGroupProxy : public CASConstObjectsGroupProxy
{
public:
    CASObjectsGroupProxy(CASProxyPool* pool, Runtime::IDynamicObject* group, CASAppScriptEngine* engine);
    void Disconnect() override;

    bool LoadFrom(const AS_NAMESPACE_QUALIFIER CScriptDictionary& dictionary);
    CASObjectsGroupProxy& Assign(const CASConstObjectsGroupProxy& other);
    bool AddMember(const std::string& id, const std::string& alias);
    void RemoveMember(const std::string& alias);

    static bool Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace);

private:
    Runtime::IDynamicObject* m_pObject = nullptr;
};

} // namespace Corvel::AppEngineAngelScript
