#pragma once

#include <cstdint>

#include "Core/CEventProvider.h"
#include "Core/ICommand.h"
#include "Core/IEnable.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IDisconnectAndPause.h"
#include "DataModel/IReverse.h"
#include "DataModel/TICaptureObject.h"
#include "Math/IFunction.h"

namespace Corvel::DataModel::Objects {

// Ties two parameters both ways: moving either moves the other through a
// response curve (the second-to-first direction through its inverse, so that it
// undoes the first-to-second one), with optional reversal, normalised mapping and
// relative mode, and mirrors edit gestures both ways. With the constraint on (in
// absolute mode) an end that cannot take its value pushes back, so that both
// ends stay consistent; that echo is bounded. Built disabled; enabling copies the
// first parameter into the second. Single-threaded.
class CCaptureParamConnection : public virtual Core::IEnable, public virtual IReverse, public virtual IDisconnectAndPause
{
public:
    using IParam = TICaptureObject<double, IConstParamInfo>;

    // Nested propagations allowed for the constraint's echo, beyond which an
    // end that keeps refusing its value is left as it is.
    static constexpr std::int32_t kMaxEchoDepth = 8;

    // Note the order: second, then first.
    CCaptureParamConnection(IParam* second, IParam* first);
    CCaptureParamConnection(const CCaptureParamConnection&) = delete;
    CCaptureParamConnection& operator=(const CCaptureParamConnection&) = delete;
    ~CCaptureParamConnection() override;

    bool IsEnabled() const override;
    Core::IEventProvider& GetEnableChangedEvent() const override;
    void SetEnabled(bool enabled) override;
    // Resuming an enabled connection disables and re-enables it, with both
    // notifications. Gestures are mirrored while paused.
    void Pause(bool paused) override;
    // Both ends become none; the enabled flag is kept.
    void Disconnect() override;
    void SetReverse(bool reverse) override;
    bool IsReverse() const override;
    Core::IEventProvider& GetReverseChangedEvent() const override;

    // Each end is exchanged with the connection disabled around it.
    void SetFirst(IParam* first);
    void SetSecond(IParam* second);
    IParam* GetFirst() const { return m_pFirst; }
    IParam* GetSecond() const { return m_pSecond; }

    // These propagate first to second when enabled (relative only when switched off).
    void SetResponseCurve(std::int32_t index);
    void SetNormalised(bool normalised);
    bool IsNormalised() const { return m_Normalised; }
    void SetRelative(bool relative);
    bool IsRelative() const { return m_Relative; }
    void SetConstraint(bool constraint) { m_Constraint = constraint; }
    bool IsConstrained() const { return m_Constraint; }

    // The second's value for a first value, and the first's for a second value
    // (its inverse where the curve and the ranges allow one).
    double MapFirstToSecond(double firstValue) const;
    double MapSecondToFirst(double secondValue) const;

protected:
    virtual void OnFirstCaptureBegun();
    virtual void OnFirstValueChanged();
    virtual void OnFirstCaptureEnded();
    virtual void OnSecondCaptureBegun();
    virtual void OnSecondValueChanged();
    virtual void OnSecondCaptureEnded();

private:
    void Propagate(bool firstToSecond);
    void ConnectCommands(IParam& param, bool first);
    void DestroyCommands();
    // Ends the gestures the connection mirrored.
    void EndMirroredCaptures();
    // Begins or ends a gesture on one end on behalf of the other; the end's own
    // capture event is then not taken for a gesture of its own.
    void MirrorCapture(IParam& param, bool begin);

    IParam* m_pFirst = nullptr;
    IParam* m_pSecond = nullptr;
    // First's value-changed, capture-begun, capture-ended, then second's.
    Core::ICommand* m_pCommands[6] = {};
    bool m_Enabled = false;
    const Math::IFunction* m_pCurve;
    const Math::IFunction* m_pInverse;
    bool m_Reverse = false;
    mutable Core::CEventProvider m_ReverseChangedEvent;
    bool m_Normalised = false;
    bool m_Constraint = false;
    std::int32_t m_Depth = 0;
    bool m_Relative = false;
    double m_LastFirstValue = 0.0;
    double m_LastSecondValue = 0.0;
    mutable Core::CEventProvider m_EnableChangedEvent;
    bool m_Paused = false;
    bool m_FirstCaptured = false;
    bool m_SecondCaptured = false;
    bool m_Mirroring = false;
};

} // namespace Corvel::DataModel::Objects
