#pragma once

#include "AppEngineAngelScript/Model/CASProxyBase.h"
#include "DataModel/ICaptureSurface.h"

namespace Corvel::AppEngineAngelScript {

// "Cv::ConstSurface": a model surface that scripts call like a function of two numbers.
class CASConstCaptureSurfaceProxy : public CASProxyBase
{
public:
    CASConstCaptureSurfaceProxy(CASProxyPool* pool, DataModel::Objects::IConstCaptureSurface* surface);
    void Disconnect() override;

    double Call(double x, double y) const;

    static bool Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace);

protected:
    explicit CASConstCaptureSurfaceProxy(CASProxyPool* pool);
    // The writable twin reads the surface of the proxy it copies.
    friend class CASCaptureSurfaceProxy;

    DataModel::Objects::IConstCaptureSurface* m_pConstSurface = nullptr;
};

// "Cv::Surface": a model surface that scripts can copy another surface into.
class CASCaptureSurfaceProxy : public CASConstCaptureSurfaceProxy
{
public:
    CASCaptureSurfaceProxy(CASProxyPool* pool, DataModel::Objects::ICaptureSurface* surface);
    void Disconnect() override;

    CASCaptureSurfaceProxy& Assign(const CASConstCaptureSurfaceProxy& other);

    static bool Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace);

private:
    DataModel::Objects::ICaptureSurface* m_pSurface = nullptr;
};

} // namespace Corvel::AppEngineAngelScript
