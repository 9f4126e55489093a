#pragma once

#include "Core/TCommand.h"
#include "DataModel/CFunctionValueParamBase.h"
#include "DataModel/ICaptureSurface.h"

namespace Corvel::DataModel::Objects {

// A read-only parameter: the value of a surface at the current values of two
// parameters. Its descriptor follows the surface's z axis; it is captured while any
// of its sources is. Sources are not owned and must outlive the connection (the
// destructor disconnects). Runs on the thread that notifies the sources.
class CCaptureSurfaceValueParam : public CFunctionValueParamBase
{
public:
    explicit CCaptureSurfaceValueParam(const IConstCaptureSurface* surface = nullptr,
                                       const IConstCaptureParam* xParam = nullptr,
                                       const IConstCaptureParam* yParam = nullptr);
    ~CCaptureSurfaceValueParam() override;

    // Detaches from the three sources.
    void Disconnect() override;

    // The surface at (x, y); the descriptor's default while a source is missing.
    // Computed on every call.
    double GetValue() const override;
    bool IsCaptured() const override;

    // None of the setters notifies value-changed; the next change of a source does.
    void SetSurface(const IConstCaptureSurface* surface);
    void SetXParam(const IConstCaptureParam* param);
    void SetYParam(const IConstCaptureParam* param);

private:
    void SetParam(CSource& source, const IConstCaptureParam*& current, const IConstCaptureParam* param);
    void OnSurfaceInfoChanged();

    const IConstCaptureSurface* m_pSurface = nullptr;
    const IConstCaptureParam* m_pXParam = nullptr;
    const IConstCaptureParam* m_pYParam = nullptr;
    CSource m_SurfaceSource{*this};
    CSource m_XSource{*this};
    CSource m_YSource{*this};
    Core::TCommand<CCaptureSurfaceValueParam> m_InfoChangedCommand;
};

} // namespace Corvel::DataModel::Objects
