#pragma once

#include "AppEngineAngelScript/Model/CASProxyBase.h"

BEGIN_AS_NAMESPACE
class CScriptDictionary;
END_AS_NAMESPACE

namespace Corvel::AppEngineAngelScript {

class CASConstCaptureCurveProxy;

// "Cv::ConstProperty": a custom property whose value scripts save into a dictionary.
// It keeps the model object itself and asks it for the interface each operation
// needs.
class CASConstCaptureCustomPropertyProxy : public CASProxyBase
{
public:
    CASConstCaptureCustomPropertyProxy(CASProxyPool* pool, Runtime::IDynamicObject* property);
    void Disconnect() override;

    bool SaveTo(AS_NAMESPACE_QUALIFIER CScriptDictionary& dictionary) const;
    // The read pointer; null once dead.
    Runtime::IDynamicObject* GetConstObject() const { return m_pConstObject; }

    static bool Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace);

protected:
    explicit CASConstCaptureCustomPropertyProxy(CASProxyPool* pool);

    Runtime::IDynamicObject* m_pConstObject = nullptr;
};

// "Cv::Property": a custom property that scripts load, assign from another property
// or set from a curve.
class CASCaptureCustomPropertyProxy : public CASConstCaptureCustomPropertyProxy
{
public:
    CASCaptureCustomPropertyProxy(CASProxyPool* pool, Runtime::IDynamicObject* property);
    void Disconnect() override;

    bool LoadFrom(const AS_NAMESPACE_QUALIFIER CScriptDictionary& dictionary);
    CASCaptureCustomPropertyProxy& Assign(const CASConstCaptureCustomPropertyProxy& other);
    CASCaptureCustomPropertyProxy& AssignCurve(const CASConstCaptureCurveProxy& curve);

    static bool Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace);

private:
    Runtime::IDynamicObject* m_pObject = nullptr;
};

} // namespace Corvel::AppEngineAngelScript
