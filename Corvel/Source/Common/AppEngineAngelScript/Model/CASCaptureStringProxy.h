#pragma once

#include "AppEngineAngelScript/Model/CASProxyBase.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/TICaptureObject.h"
#include "DataModel/TIConstCaptureObject.h"

#include <string>

namespace Corvel::AppEngineAngelScript {

// "Cv::ConstString": a model string read as a script string.
class CASConstCaptureStringProxy : public CASProxyBase
{
public:
    using IConstCaptureString = DataModel::TIConstCaptureObject<const char*, DataModel::Objects::IConstStringInfo>;

    CASConstCaptureStringProxy(CASProxyPool* pool, IConstCaptureString* string);
    void Disconnect() override;

    // The text (empty for a null text, or after raising "Dead object access").
    std::string GetText() const;
    std::string Add(const CASConstCaptureStringProxy& other) const;
    std::string Add(const std::string& text) const;

    static bool Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace);

protected:
    explicit CASConstCaptureStringProxy(CASProxyPool* pool);

    IConstCaptureString* m_pConstString = nullptr;
};

// "Cv::String": a model string that scripts assign and append to.
class CASCaptureStringProxy : public CASConstCaptureStringProxy
{
public:
    using ICaptureString = DataModel::TICaptureObject<const char*, DataModel::Objects::IConstStringInfo>;

    CASCaptureStringProxy(CASProxyPool* pool, ICaptureString* string);
    void Disconnect() override;

    CASCaptureStringProxy& Assign(const std::string& text);
    CASCaptureStringProxy& Assign(const CASConstCaptureStringProxy& other);
    CASCaptureStringProxy& AddAssign(const CASConstCaptureStringProxy& other);
    CASCaptureStringProxy& AddAssign(const std::string& text);

    static bool Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace);

private:
    ICaptureString* m_pString = nullptr;
};

} // namespace Corvel::AppEngineAngelScript
