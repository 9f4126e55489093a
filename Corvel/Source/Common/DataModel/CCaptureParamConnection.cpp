#include "DataModel/CCaptureParamConnection.h"

#include <algorithm>
#include <new>

#include "Core/TCommand.h"
#include "DataModel/ResponseCurves.h"

namespace Corvel::DataModel::Objects {

namespace {

using Command = Core::TCommand<CCaptureParamConnection>;

double ClampToRange(const IConstParamInfo& info, double value)
{
    return std::max(info.GetMinValue(), std::min(info.GetMaxValue(), value));
}

} // namespace

CCaptureParamConnection::CCaptureParamConnection(IParam* second, IParam* first)
    : m_pFirst(first)
    , m_pSecond(second)
{
    const ResponseCurve linear = GetResponseCurve(kLinearResponseCurve);
    m_pCurve = linear.curve;
    m_pInverse = linear.inverse;
}

CCaptureParamConnection::~CCaptureParamConnection()
{
    if (m_Enabled && m_pFirst != nullptr && m_pSecond != nullptr)
    {
        DestroyCommands();
        EndMirroredCaptures();
    }
}

bool CCaptureParamConnection::IsEnabled() const
{
    return m_Enabled;
}

Core::IEventProvider& CCaptureParamConnection::GetEnableChangedEvent() const
{
    return m_EnableChangedEvent;
}

void CCaptureParamConnection::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    if (m_pFirst != nullptr && m_pSecond != nullptr)
    {
        if (enabled)
        {
            if (m_pFirst->IsCaptured())
                OnFirstCaptureBegun();
            ConnectCommands(*m_pFirst, true);
            if (!m_pFirst->IsCaptured() && m_pSecond->IsCaptured())
                OnSecondCaptureBegun();
            ConnectCommands(*m_pSecond, false);
            m_Enabled = true;
            m_LastFirstValue = m_pFirst->GetValue();
            m_LastSecondValue = m_pSecond->GetValue();
            OnFirstValueChanged();
        }
        else
        {
            DestroyCommands();
            EndMirroredCaptures();
        }
    }
    m_Enabled = enabled;
    m_EnableChangedEvent.Notify();
}

void CCaptureParamConnection::Pause(bool paused)
{
    if (paused == m_Paused)
        return;
    m_Paused = paused;
    if (!paused && m_Enabled)
    {
        SetEnabled(false);
        SetEnabled(true);
    }
}

void CCaptureParamConnection::Disconnect()
{
    SetFirst(nullptr);
    SetSecond(nullptr);
}

void CCaptureParamConnection::SetReverse(bool reverse)
{
    if (reverse == m_Reverse)
        return;
    m_Reverse = reverse;
    if (m_Enabled)
        Propagate(true);
    m_ReverseChangedEvent.Notify();
}

bool CCaptureParamConnection::IsReverse() const
{
    return m_Reverse;
}

Core::IEventProvider& CCaptureParamConnection::GetReverseChangedEvent() const
{
    return m_ReverseChangedEvent;
}

void CCaptureParamConnection::SetFirst(IParam* first)
{
    const bool wasEnabled = m_Enabled;
    SetEnabled(false);
    m_pFirst = first;
    SetEnabled(wasEnabled);
}

void CCaptureParamConnection::SetSecond(IParam* second)
{
    const bool wasEnabled = m_Enabled;
    SetEnabled(false);
    m_pSecond = second;
    SetEnabled(wasEnabled);
}

void CCaptureParamConnection::SetResponseCurve(std::int32_t index)
{
    const ResponseCurve pair = GetResponseCurve(index);
    m_pCurve = pair.curve;
    m_pInverse = pair.inverse;
    if (m_Enabled)
        Propagate(true);
}

void CCaptureParamConnection::SetNormalised(bool normalised)
{
    if (normalised == m_Normalised)
        return;
    m_Normalised = normalised;
    if (m_Enabled)
        Propagate(true);
}

void CCaptureParamConnection::SetRelative(bool relative)
{
    if (relative == m_Relative)
        return;
    m_Relative = relative;
    if (!relative && m_Enabled)
        Propagate(true);
}

double CCaptureParamConnection::MapFirstToSecond(double firstValue) const
{
    if (m_pFirst == nullptr || m_pSecond == nullptr)
        return m_pCurve->Evaluate(firstValue);
    const IConstParamInfo& to = m_pSecond->GetInfo();
    if (m_Normalised)
    {
        double curved = m_pCurve->Evaluate(m_pFirst->GetInfo().GetPositionMapper()->ValueToPosition(firstValue));
        if (m_Reverse)
            curved = 1.0 - curved;
        return to.GetPositionMapper()->PositionToValue(curved);
    }
    const double curved = m_pCurve->Evaluate(firstValue);
    return m_Reverse ? (to.GetMaxValue() - curved) + to.GetMinValue() : curved;
}

// Undoes MapFirstToSecond step by step: the mirror first (it is its own
// inverse, taken in the second's range or positions), then the inverse curve.
double CCaptureParamConnection::MapSecondToFirst(double secondValue) const
{
    if (m_pFirst == nullptr || m_pSecond == nullptr)
        return m_pInverse->Evaluate(secondValue);
    const IConstParamInfo& from = m_pSecond->GetInfo();
    if (m_Normalised)
    {
        double position = from.GetPositionMapper()->ValueToPosition(secondValue);
        if (m_Reverse)
            position = 1.0 - position;
        return m_pFirst->GetInfo().GetPositionMapper()->PositionToValue(m_pInverse->Evaluate(position));
    }
    const double unmirrored = m_Reverse ? (from.GetMaxValue() - secondValue) + from.GetMinValue() : secondValue;
    return m_pInverse->Evaluate(unmirrored);
}

void CCaptureParamConnection::OnFirstCaptureBegun()
{
    if (m_Mirroring)
        return;
    m_FirstCaptured = true;
    if (m_pSecond != nullptr)
        MirrorCapture(*m_pSecond, true);
}

void CCaptureParamConnection::OnFirstValueChanged()
{
    Propagate(true);
}

void CCaptureParamConnection::OnFirstCaptureEnded()
{
    if (m_Mirroring)
        return;
    m_FirstCaptured = false;
    if (m_pSecond != nullptr)
        MirrorCapture(*m_pSecond, false);
}

void CCaptureParamConnection::OnSecondCaptureBegun()
{
    if (m_Mirroring)
        return;
    m_SecondCaptured = true;
    if (m_pFirst != nullptr)
        MirrorCapture(*m_pFirst, true);
}

void CCaptureParamConnection::OnSecondValueChanged()
{
    Propagate(false);
}

void CCaptureParamConnection::OnSecondCaptureEnded()
{
    if (m_Mirroring)
        return;
    m_SecondCaptured = false;
    if (m_pFirst != nullptr)
        MirrorCapture(*m_pFirst, false);
}

// Every SetValue notifies, so a step normally triggers the opposite one. Only the
// constraint's echo (absolute mode) may nest, and only kMaxEchoDepth deep: ends
// that keep refusing each other's values (quantising, NaN, drifting objects)
// would otherwise bounce for ever.
void CCaptureParamConnection::Propagate(bool firstToSecond)
{
    if (m_Paused)
        return;
    const std::int32_t outer = m_Depth;
    if (m_pFirst == nullptr || m_pSecond == nullptr)
        return;
    if (outer != 0 && !(m_Constraint && !m_Relative && outer < kMaxEchoDepth))
        return;
    ++m_Depth;

    IParam& from = firstToSecond ? *m_pFirst : *m_pSecond;
    IParam& to = firstToSecond ? *m_pSecond : *m_pFirst;
    const auto map = [this, firstToSecond](double value) {
        return firstToSecond ? MapFirstToSecond(value) : MapSecondToFirst(value);
    };
    const double last = firstToSecond ? m_LastFirstValue : m_LastSecondValue;
    const double value = from.GetValue();

    if (m_Relative)
    {
        const double was = map(last);
        const double now = map(value);
        const IConstParamInfo& info = to.GetInfo();
        if (m_Normalised)
        {
            const IParamPositionMapper& mapper = *info.GetPositionMapper();
            double position = mapper.ValueToPosition(now) + mapper.ValueToPosition(to.GetValue()) -
                              mapper.ValueToPosition(was);
            position = std::max(0.0, std::min(1.0, position));
            to.SetValue(mapper.PositionToValue(position));
        }
        else
        {
            to.SetValue(ClampToRange(info, to.GetValue() + now - was));
        }
    }
    else
    {
        const double mapped = map(value);
        to.SetValue(mapped);
        // Listeners may have detached an end meanwhile.
        if (m_pFirst != nullptr && m_pSecond != nullptr && to.GetValue() != mapped && m_Constraint && m_Depth <= 1)
            Propagate(!firstToSecond);
    }

    if (m_pFirst != nullptr && m_pSecond != nullptr)
    {
        m_LastFirstValue = m_pFirst->GetValue();
        m_LastSecondValue = m_pSecond->GetValue();
    }
    --m_Depth;
}

void CCaptureParamConnection::ConnectCommands(IParam& param, bool first)
{
    Core::ICommand** commands = m_pCommands + (first ? 0 : 3);
    commands[0] = new (std::nothrow)
        Command(this, first ? &CCaptureParamConnection::OnFirstValueChanged : &CCaptureParamConnection::OnSecondValueChanged);
    commands[1] = new (std::nothrow)
        Command(this, first ? &CCaptureParamConnection::OnFirstCaptureBegun : &CCaptureParamConnection::OnSecondCaptureBegun);
    commands[2] = new (std::nothrow)
        Command(this, first ? &CCaptureParamConnection::OnFirstCaptureEnded : &CCaptureParamConnection::OnSecondCaptureEnded);
    if (commands[0] != nullptr)
        param.GetValueChangedEvent().Connect(commands[0]);
    if (commands[1] != nullptr)
        param.GetCaptureBegunEvent().Connect(commands[1]);
    if (commands[2] != nullptr)
        param.GetCaptureEndedEvent().Connect(commands[2]);
}

void CCaptureParamConnection::DestroyCommands()
{
    IParam* params[2] = {m_pFirst, m_pSecond};
    for (int side = 0; side < 2; ++side)
    {
        Core::ICommand** commands = m_pCommands + side * 3;
        IParam& param = *params[side];
        param.GetValueChangedEvent().Disconnect(commands[0], true);
        param.GetCaptureBegunEvent().Disconnect(commands[1], true);
        param.GetCaptureEndedEvent().Disconnect(commands[2], true);
    }
}

void CCaptureParamConnection::EndMirroredCaptures()
{
    if (m_FirstCaptured)
        OnFirstCaptureEnded();
    if (m_SecondCaptured)
        OnSecondCaptureEnded();
}

void CCaptureParamConnection::MirrorCapture(IParam& param, bool begin)
{
    const bool wasMirroring = m_Mirroring;
    m_Mirroring = true;
    if (begin)
        param.BeginCapture();
    else
        param.EndCapture();
    m_Mirroring = wasMirroring;
}

} // namespace Corvel::DataModel::Objects
