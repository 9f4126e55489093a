/*
 * Describes a surface through three axis descriptors held by value and a default function. One
 * command listens to all three axes; when it fires, the default is invalidated and the surface's
 * own change event follows. Copying suspends that link, so that a whole copy does not pass through
 * the axis handler.
 */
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
    , m_Default(&other.GetDefaultFunction())
    , m_AxisChangedCommand(this, &CSurfaceInfo::OnAxisChanged)
{
    // Connected only after the axes have been filled from the other descriptor.
    ConnectAxes();
}

CSurfaceInfo::CSurfaceInfo(const CSurfaceInfo& other)
    : CSurfaceInfo(static_cast<const IConstSurfaceInfo&>(other))
{
}

CSurfaceInfo::~CSurfaceInfo()
{
    // The command is declared after the axes and so destroyed before them; the connections must go
    // while both still exist.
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
    // The z default is passed on each call for the case without an explicit function: with a z
    // default of 0.5, the surface is then 0.5 at each x and y.
    return m_Default.Get(m_ZAxis.GetDefaultValue());
}

void CSurfaceInfo::SetXAxisInfo(const IConstParamInfo& info)
{
    // Copies into the existing axis object, so references from GetXAxisInfo stay valid. The change
    // is reported through the axis's own event.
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
    if (m_Default.SetExplicit(function))
        NotifyChanged();
}

void CSurfaceInfo::CopyFrom(const IConstSurfaceInfo& other)
{
    // Keeps the three axis copies below from each running OnAxisChanged.
    DisconnectAxes();
    CopyInfoFrom(other);
    SetXAxisInfo(other.GetXAxisInfo());
    SetYAxisInfo(other.GetYAxisInfo());
    SetZAxisInfo(other.GetZAxisInfo());
    // Cloned before the current default goes: the other may be this descriptor.
    m_Default.SetExplicit(other.GetDefaultFunction());
    // Does by hand what OnAxisChanged would have done, as the axes were changed while
    // disconnected.
    m_Default.Invalidate();
    ConnectAxes();
    NotifyChanged();
}

void CSurfaceInfo::ConnectAxes()
{
    // Clears earlier connections, so that a repeated call does not leave the command connected
    // twice to an axis.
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
    // Invalidated before notifying, so that a listener asking for the default function gets one
    // that fits the changed axes.
    m_Default.Invalidate();
    NotifyChanged();
}

} // namespace Corvel::DataModel::Objects
