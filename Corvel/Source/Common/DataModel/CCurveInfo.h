#pragma once

#include "Core/TCommand.h"
#include "DataModel/CObjectInfo.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/ICurveInfo.h"
#include "DataModel/TDescriptorDefaultFunction.h"
#include "Math/CConstantFunction.h"
#include "Math/IFunction.h"

namespace Corvel::DataModel::Objects {

// The descriptor of a curve: the x axis (the variable), the y axis (the value) and
// the default function. Without an explicit default the default is a constant at the
// y axis's default, remade after each axis change. Single-threaded.
class CCurveInfo : public CObjectInfo, public virtual ICurveInfo
{
public:
    // Both axes real, range [0, 0], default 0, "%.2f"; no explicit default.
    explicit CCurveInfo(const char* name = nullptr, const char* comment = nullptr);
    // Axes copied from the given descriptors; the explicit default a clone of the
    // function, or none for null.
    CCurveInfo(const char* name, const char* comment, const IConstParamInfo& xAxis,
               const IConstParamInfo& yAxis, const Math::IFunction* defaultFunction);
    // The explicit default is cloned; a merely cached one is not.
    CCurveInfo(const CCurveInfo& other);
    ~CCurveInfo() override;

    // Runs CopyFrom (everything, one notification).
    CCurveInfo& operator=(const CCurveInfo& other);
    CCurveInfo& operator=(const IConstCurveInfo& other);

    const IConstParamInfo& GetXAxisInfo() const override;
    IParamInfo& GetXAxisInfo() override;
    const IConstParamInfo& GetYAxisInfo() const override;
    IParamInfo& GetYAxisInfo() override;
    const Math::IFunction& GetDefaultFunction() const override;
    void SetXAxisInfo(const IConstParamInfo& info) override;
    void SetYAxisInfo(const IConstParamInfo& info) override;
    void SetDefaultFunction(const Math::IFunction& function) override;
    void CopyFrom(const IConstCurveInfo& other) override;
    using CObjectInfo::CopyFrom;

private:
    void ConnectAxes();
    void DisconnectAxes();
    void OnAxisChanged();

    CParamInfo m_XAxis;
    CParamInfo m_YAxis;
    Core::TCommand<CCurveInfo> m_AxisChangedCommand;
    TDescriptorDefaultFunction<Math::IFunction, Math::CConstantFunction> m_Default;
};

} // namespace Corvel::DataModel::Objects
