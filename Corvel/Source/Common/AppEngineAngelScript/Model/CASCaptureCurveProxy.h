#pragma once

#include "AppEngineAngelScript/Model/CASProxyBase.h"
#include "DataModel/ICaptureCurve.h"

namespace Corvel::AppEngineAngelScript {

// "Cv::ConstCurve": a model curve that scripts call like a function of one number.
class CASConstCaptureCurveProxy : public CASProxyBase
{
public:
    CASConstCaptureCurveProxy(CASProxyPool* pool, DataModel::Objects::IConstCaptureCurve* curve);
    void Disconnect() override;

    double Call(double x) const;
    // The read pointer; null once dead.
    DataModel::Objects::IConstCaptureCurve* GetConstCurve() const { return m_pConstCurve; }

    static bool Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace);

protected:
    explicit CASConstCaptureCurveProxy(CASProxyPool* pool);

    DataModel::Objects::IConstCaptureCurve* m_pConstCurve = nullptr;
};

// "Cv::Curve": a model curve that scripts can copy another curve into.
class CASCaptureCurveProxy : public CASConstCaptureCurveProxy
{
public:
    CASCaptureCurveProxy(CASProxyPool* pool, DataModel::Objects::ICaptureCurve* curve);
    void Disconnect() override;

    CASCaptureCurveProxy& Assign(const CASConstCaptureCurveProxy& other);

    static bool Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace);

private:
    DataModel::Objects::ICaptureCurve* m_pCurve = nullptr;
};

} // namespace Corvel::AppEngineAngelScript
