#include "DataModel/CCurveInfo.h"

namespace Corvel::DataModel::Objects {

CCurveInfo::CCurveInfo(const char* name, const char* comment)
    : CObjectInfo(name, comment)
    , m_AxisChangedCommand(this, &CCurveInfo::OnAxisChanged)
{
    ConnectAxes();
}

CCurveInfo::CCurveInfo(const char* name, const char* comment, const IConstParamInfo& xAxis,
                       const IConstParamInfo& yAxis, const Math::IFunction* defaultFunction)
    : CObjectInfo(name, comment)
    , m_XAxis(xAxis)
    , m_YAxis(yAxis)
    , m_AxisChangedCommand(this, &CCurveInfo::OnAxisChanged)
    , m_ExplicitDefault(defaultFunction != nullptr ? defaultFunction->Clone() : nullptr)
{
    ConnectAxes();
}

CCurveInfo::CCurveInfo(const CCurveInfo& other)
    : IConstObjectInfo()
    , IObjectInfo()
    , IConstCurveInfo()
    , ICurveInfo()
    , CObjectInfo(other)
    , m_XAxis(other.m_XAxis)
    , m_YAxis(other.m_YAxis)
    , m_AxisChangedCommand(this, &CCurveInfo::OnAxisChanged)
    , m_ExplicitDefault(other.m_ExplicitDefault != nullptr ? other.m_ExplicitDefault->Clone() : nullptr)
{
    ConnectAxes();
}

CCurveInfo::~CCurveInfo()
{
    DisconnectAxes();
}

CCurveInfo& CCurveInfo::operator=(const CCurveInfo& other)
{
    CopyFrom(static_cast<const IConstCurveInfo&>(other));
    return *this;
}

CCurveInfo& CCurveInfo::operator=(const IConstCurveInfo& other)
{
    CopyFrom(other);
    return *this;
}

const IConstParamInfo& CCurveInfo::GetXAxisInfo() const
{
    return m_XAxis;
}

IParamInfo& CCurveInfo::GetXAxisInfo()
{
    return m_XAxis;
}

const IConstParamInfo& CCurveInfo::GetYAxisInfo() const
{
    return m_YAxis;
}

IParamInfo& CCurveInfo::GetYAxisInfo()
{
    return m_YAxis;
}

const Math::IFunction& CCurveInfo::GetDefaultFunction() const
{
    if (m_ExplicitDefault != nullptr)
        return *m_ExplicitDefault;
    if (!m_CachedDefaultValid)
    {
        m_CachedDefault.SetValue(m_YAxis.GetDefaultValue());
        m_CachedDefaultValid = true;
    }
    return m_CachedDefault;
}

void CCurveInfo::SetXAxisInfo(const IConstParamInfo& info)
{
    m_XAxis.CopyFrom(info);
}

void CCurveInfo::SetYAxisInfo(const IConstParamInfo& info)
{
    m_YAxis.CopyFrom(info);
}

void CCurveInfo::SetDefaultFunction(const Math::IFunction& function)
{
    // Cloned before the current default goes: the function may be that default.
    Math::IFunction* clone = function.Clone();
    if (clone == nullptr)
        return;
    m_CachedDefaultValid = false;
    m_ExplicitDefault.reset(clone);
    NotifyChanged();
}

void CCurveInfo::CopyFrom(const IConstCurveInfo& other)
{
    DisconnectAxes();
    CopyInfoFrom(other);
    SetXAxisInfo(other.GetXAxisInfo());
    SetYAxisInfo(other.GetYAxisInfo());
    // Cloned before the current default goes: the other may be this descriptor.
    // A source with only a cached default gives an explicit one here.
    if (Math::IFunction* clone = other.GetDefaultFunction().Clone())
        m_ExplicitDefault.reset(clone);
    m_CachedDefaultValid = false;
    ConnectAxes();
    NotifyChanged();
}

void CCurveInfo::ConnectAxes()
{
    DisconnectAxes();
    m_XAxis.GetEventProvider().Connect(m_AxisChangedCommand);
    m_YAxis.GetEventProvider().Connect(m_AxisChangedCommand);
}

void CCurveInfo::DisconnectAxes()
{
    m_XAxis.GetEventProvider().DisconnectAll(&m_AxisChangedCommand);
    m_YAxis.GetEventProvider().DisconnectAll(&m_AxisChangedCommand);
}

void CCurveInfo::OnAxisChanged()
{
    m_CachedDefaultValid = false;
    NotifyChanged();
}

} // namespace Corvel::DataModel::Objects
