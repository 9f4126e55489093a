/*
 * Keeps a curve's two axis descriptors and its default function consistent and reports changes to
 * any of them as a change of the curve. One command listens to both axes; when either changes,
 * OnAxisChanged drops the cached default and notifies. CopyFrom suspends that link while it
 * replaces everything, so the link must be restored before it returns.
 */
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
    , m_Default(defaultFunction)
{
    ConnectAxes();
}

// The command is bound to this object rather than copied, so the new curve listens to its own axes
// and not to those of the source.
CCurveInfo::CCurveInfo(const CCurveInfo& other)
    : IConstObjectInfo()
    , IObjectInfo()
    , IConstCurveInfo()
    , ICurveInfo()
    , CObjectInfo(other)
    , m_XAxis(other.m_XAxis)
    , m_YAxis(other.m_YAxis)
    , m_AxisChangedCommand(this, &CCurveInfo::OnAxisChanged)
    , m_Default(other.m_Default.GetExplicit())
{
    ConnectAxes();
}

CCurveInfo::~CCurveInfo()
{
    // The command is declared after the axes and so is destroyed before them; disconnecting here
    // keeps them from holding a dead command.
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
    // With a y default of 2.5 and no explicit function, this gives the constant 2.5.
    return m_Default.Get(m_YAxis.GetDefaultValue());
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
    if (m_Default.SetExplicit(function))
        NotifyChanged();
}

void CCurveInfo::CopyFrom(const IConstCurveInfo& other)
{
    // Axis changes made below would otherwise each run OnAxisChanged and notify listeners of a
    // half-copied curve.
    DisconnectAxes();
    CopyInfoFrom(other);
    SetXAxisInfo(other.GetXAxisInfo());
    SetYAxisInfo(other.GetYAxisInfo());
    // A source with only a cached default gives an explicit one here.
    m_Default.SetExplicit(other.GetDefaultFunction());
    // OnAxisChanged was disconnected during the copy, so a constant cached for the old y default
    // has to be dropped here.
    m_Default.Invalidate();
    ConnectAxes();
    NotifyChanged();
}

void CCurveInfo::ConnectAxes()
{
    // Keeps one registration per axis however often this runs; a second would report each change
    // twice.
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
    // The cache goes first, so a listener that asks for the default function while being notified
    // gets one made from the new y default.
    m_Default.Invalidate();
    NotifyChanged();
}

} // namespace Corvel::DataModel::Objects
