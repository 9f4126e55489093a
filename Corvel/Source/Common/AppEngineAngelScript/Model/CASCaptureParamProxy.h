#pragma once

#include "AppEngineAngelScript/Model/CASProxyBase.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/TICaptureObject.h"
#include "DataModel/TIConstCaptureObject.h"

namespace Corvel::AppEngineAngelScript {

// "Cv::ConstParam": a parameter read as a double.
class CASConstCaptureParamProxy : public CASProxyBase
{
public:
    using IConstCaptureParam = DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>;

    CASConstCaptureParamProxy(CASProxyPool* pool, IConstCaptureParam* param);
    void Disconnect() override;

    // Script operations; a dead proxy reads 0 after raising "Dead object access".
    double GetValue() const;
    double Add(double value) const;
    double Sub(double value) const;
    double Mul(double value) const;
    double Div(double value) const;

    static bool Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace);

protected:
    // For the writable twin, which sets both pointers itself.
    explicit CASConstCaptureParamProxy(CASProxyPool* pool);

    IConstCaptureParam* m_pConstParam = nullptr;
};

// "Cv::Param": a parameter that scripts assign, add to and step.
class CASCaptureParamProxy : public CASConstCaptureParamProxy
{
public:
    using ICaptureParam = DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>;

    CASCaptureParamProxy(CASProxyPool* pool, ICaptureParam* param);
    void Disconnect() override;

    CASCaptureParamProxy& Assign(double value);
    CASCaptureParamProxy& AssignBool(bool value);
    CASCaptureParamProxy& PostInc();
    CASCaptureParamProxy& PostDec();
    CASCaptureParamProxy& AddAssign(double value);
    CASCaptureParamProxy& SubAssign(double value);
    CASCaptureParamProxy& MulAssign(double value);
    CASCaptureParamProxy& DivAssign(double value);

    static bool Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace);

private:
    ICaptureParam* m_pParam = nullptr;
};

} // namespace Corvel::AppEngineAngelScript
