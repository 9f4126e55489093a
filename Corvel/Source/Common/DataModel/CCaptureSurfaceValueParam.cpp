/*
 * Evaluates a surface at the values of two parameters and republishes the changes of all three
 * sources. Each setter detaches the old source, stores the new pointer and attaches to it; the
 * constructor and Disconnect go through the same setters. A separate command listens to the
 * surface's descriptor and keeps m_Info equal to its z axis.
 */
#include "DataModel/CCaptureSurfaceValueParam.h"

namespace Corvel::DataModel::Objects {

CCaptureSurfaceValueParam::CCaptureSurfaceValueParam(const IConstCaptureSurface* surface,
                                                     const IConstCaptureParam* xParam,
                                                     const IConstCaptureParam* yParam)
    : m_InfoChangedCommand(this, &CCaptureSurfaceValueParam::OnSurfaceInfoChanged)
{
    SetSurface(surface);
    SetXParam(xParam);
    SetYParam(yParam);
}

CCaptureSurfaceValueParam::~CCaptureSurfaceValueParam()
{
    Disconnect();
}

void CCaptureSurfaceValueParam::Disconnect()
{
    SetSurface(nullptr);
    SetXParam(nullptr);
    SetYParam(nullptr);
}

double CCaptureSurfaceValueParam::GetValue() const
{
    // After Disconnect, m_Info still holds the last surface's z axis, so the result is that axis's
    // default.
    if (m_pSurface == nullptr || m_pXParam == nullptr || m_pYParam == nullptr)
        return m_Info.GetDefaultValue();
    return m_pSurface->GetValue().Evaluate(m_pXParam->GetValue(), m_pYParam->GetValue());
}

bool CCaptureSurfaceValueParam::IsCaptured() const
{
    return m_XSource.IsCaptured() || m_YSource.IsCaptured() || m_SurfaceSource.IsCaptured();
}

void CCaptureSurfaceValueParam::SetSurface(const IConstCaptureSurface* surface)
{
    if (m_pSurface != nullptr)
    {
        // Both listeners must leave the old surface before m_pSurface is replaced, as it is the
        // only way to reach them.
        m_SurfaceSource.Disconnect(*m_pSurface);
        m_pSurface->GetInfo().GetEventProvider().DisconnectAll(&m_InfoChangedCommand);
    }
    m_pSurface = surface;
    if (surface == nullptr)
        return;
    m_Info.CopyFrom(surface->GetInfo().GetZAxisInfo());
    m_SurfaceSource.Connect(*surface);
    surface->GetInfo().GetEventProvider().Connect(m_InfoChangedCommand);
}

void CCaptureSurfaceValueParam::SetXParam(const IConstCaptureParam* param)
{
    SetParam(m_XSource, m_pXParam, param);
}

void CCaptureSurfaceValueParam::SetYParam(const IConstCaptureParam* param)
{
    SetParam(m_YSource, m_pYParam, param);
}

void CCaptureSurfaceValueParam::SetParam(CSource& source, const IConstCaptureParam*& current,
                                         const IConstCaptureParam* param)
{
    // "current" refers to m_pXParam or m_pYParam, so the assignment below changes the member
    // itself.
    if (current != nullptr)
        source.Disconnect(*current);
    current = param;
    if (param != nullptr)
        source.Connect(*param);
}

void CCaptureSurfaceValueParam::OnSurfaceInfoChanged()
{
    if (m_pSurface != nullptr)
        m_Info.CopyFrom(m_pSurface->GetInfo().GetZAxisInfo());
}

} // namespace Corvel::DataModel::Objects
