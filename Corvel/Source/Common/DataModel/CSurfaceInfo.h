#pragma once

#include "Core/TCommand.h"
#include "DataModel/CObjectInfo.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/ISurfaceInfo.h"
#include "DataModel/TDescriptorDefaultFunction.h"
#include "Math/CConstantBinaryFunction.h"
#include "Math/IBinaryFunction.h"

namespace Corvel::DataModel::Objects {

// The descriptor of a surface: x and y axes (the variables), the z axis (the value)
// and the default function. Without an explicit default the default is a constant at
// the z axis's default, remade after each axis change. Single-threaded.
class CSurfaceInfo : public CObjectInfo, public virtual ISurfaceInfo
{
public:
    // The three axes real, range [0, 0], default 0, "%.2f"; no explicit default.
    explicit CSurfaceInfo(const char* name = nullptr, const char* comment = nullptr);
    // Texts, metadata clone and axes of the other; its default function (explicit or
    // not) becomes an explicit clone.
    explicit CSurfaceInfo(const IConstSurfaceInfo& other);
    CSurfaceInfo(const CSurfaceInfo& other);
    ~CSurfaceInfo() override;

    // Runs CopyFrom (everything, one notification).
    CSurfaceInfo& operator=(const CSurfaceInfo& other);
    CSurfaceInfo& operator=(const IConstSurfaceInfo& other);

    const IConstParamInfo& GetXAxisInfo() const override;
    IParamInfo& GetXAxisInfo() override;
    const IConstParamInfo& GetYAxisInfo() const override;
    IParamInfo& GetYAxisInfo() override;
    const IConstParamInfo& GetZAxisInfo() const override;
    IParamInfo& GetZAxisInfo() override;
    const Math::IBinaryFunction& GetDefaultFunction() const override;
    void SetXAxisInfo(const IConstParamInfo& info) override;
    void SetYAxisInfo(const IConstParamInfo& info) override;
    void SetZAxisInfo(const IConstParamInfo& info) override;
    void SetDefaultFunction(const Math::IBinaryFunction& function) override;
    void CopyFrom(const IConstSurfaceInfo& other) override;
    using CObjectInfo::CopyFrom;

private:
    void ConnectAxes();
    void DisconnectAxes();
    void OnAxisChanged();

    CParamInfo m_XAxis;
    CParamInfo m_YAxis;
    CParamInfo m_ZAxis;
    TDescriptorDefaultFunction<Math::IBinaryFunction, Math::CConstantBinaryFunction> m_Default;
    Core::TCommand<CSurfaceInfo> m_AxisChangedCommand;
};

} // namespace Corvel::DataModel::Objects
