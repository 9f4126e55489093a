#include "DataModel/CSurfaceInfo.h"

namespace Corvel::DataModel::Objects {

CSurfaceInfo::CSurfaceInfo(const char* name, const char* comment)
    : CObjectInfo(name, comment)
    , m_AxisChangedCommand(this, &CSurfaceInfo::OnAxisChanged)
{
    ConnectAxes();
}

CSurfaceInfo::CSurfaceInfo(const IConstSurfaceInfo& other)
    : CObjectInfo(other)
    , m_XAxis(other.GetXAxisInfo())
    , m_YAxis(other.GetYAxisInfo())
    , m_ZAxis(other.GetZAxisInfo())
    , m_ExplicitDefault(other.GetDefaultFunction().Clone())
    , m_AxisChangedCommand(this, &CSurfaceInfo::OnAxisChanged)
{
    ConnectAxes();
}

CSurfaceInfo::CSurfaceInfo(const CSurfaceInfo& other)
    : CSurfaceInfo(static_cast<const IConstSurfaceInfo&>(other))
{
}

CSurfaceInfo::~CSurfaceInfo()
{
    DisconnectAxes();
}

CSurfaceInfo& CSurfaceInfo::operator=(const CSurfaceInfo& other)
{
    CopyFrom(static_cast<const IConstSurfaceInfo&>(other));
    return *this;
}

CSurfaceInfo& CSurfaceInfo::operator=(const IConstSurfaceInfo& other)
{
    CopyFrom(other);
    return *this;
}

const IConstParamInfo& CSurfaceInfo::GetXAxisInfo() const
{
    return m_XAxis;
}

IParamInfo& CSurfaceInfo::GetXAxisInfo()
{
    return m_XAxis;
}

const IConstParamInfo& CSurfaceInfo::GetYAxisInfo() const
{
    return m_YAxis;
}

IParamInfo& CSurfaceInfo::GetYAxisInfo()
{
    return m_YAxis;
}

const IConstParamInfo& CSurfaceInfo::GetZAxisInfo() const
{
    return m_ZAxis;
}

IParamInfo& CSurfaceInfo::GetZAxisInfo()
{
    return m_ZAxis;
}

const Math::IBinaryFunction& CSurfaceInfo::GetDefaultFunction() const
{
    if (m_ExplicitDefault != nullptr)
        return *m_ExplicitDefault;
    if (!m_CachedDefaultValid)
    {
        m_CachedDefault.SetValue(m_ZAxis.GetDefaultValue());
        m_CachedDefaultValid = true;
    }
    return m_CachedDefault;
}

void CSurfaceInfo::SetXAxisInfo(const IConstParamInfo& info)
{
    m_XAxis.CopyFrom(info);
}

void CSurfaceInfo::SetYAxisInfo(const IConstParamInfo& info)
{
    m_YAxis.CopyFrom(info);
}

void CSurfaceInfo::SetZAxisInfo(const IConstParamInfo& info)
{
    m_ZAxis.CopyFrom(info);
}

void CSurfaceInfo::SetDefaultFunction(const Math::IBinaryFunction& function)
{
    // Cloned before the current default goes: the function may be that default.
    Math::IBinaryFunction* clone = function.Clone();
    if (clone == nullptr)
        return;
    m_CachedDefaultValid = false;
    m_ExplicitDefault.reset(clone);
    NotifyChanged();
}

void CSurfaceInfo::CopyFrom(const IConstSurfaceInfo& other)
{
    DisconnectAxes();
    CopyInfoFrom(other);
    SetXAxisInfo(other.GetXAxisInfo());
    SetYAxisInfo(other.GetYAxisInfo());
    SetZAxisInfo(other.GetZAxisInfo());
    // Cloned before the current default goes: the other may be this descriptor.
    if (Math::IBinaryFunction* clone = other.GetDefaultFunction().Clone())
        m_ExplicitDefault.reset(clone);
    m_CachedDefaultValid = false;
    ConnectAxes();
    NotifyChanged();
}

void CSurfaceInfo::ConnectAxes()
{
    DisconnectAxes();
    m_XAxis.GetEventProvider().Connect(m_AxisChangedCommand);
    m_YAxis.GetEventProvider().Connect(m_AxisChangedCommand);
    m_ZAxis.GetEventProvider().Connect(m_AxisChangedCommand);
}

void CSurfaceInfo::DisconnectAxes()
{
    m_XAxis.GetEventProvider().DisconnectAll(&m_AxisChangedCommand);
    m_YAxis.GetEventProvider().DisconnectAll(&m_AxisChangedCommand);
    m_ZAxis.GetEventProvider().DisconnectAll(&m_AxisChangedCommand);
}

void CSurfaceInfo::OnAxisChanged()
{
    m_CachedDefaultValid = false;
    NotifyChanged();
}

} // namespace Corvel::DataModel::Objects
