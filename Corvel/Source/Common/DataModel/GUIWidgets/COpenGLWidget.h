#pragma once
#include <array>

#include "Core/CEventProvider.h"
#include "DataModel/CCapture.h"
#include "GUI/CMouseTarget.h"
#include "GUI/COpenGLWidgetBase.h"

namespace Corvel::GUI::OpenGL {

// 4x4 single-precision matrices, column-major as OpenGL keeps them: element (row i,
// column j) at index 4j + i.
using GLMatrix = std::array<float, 16>;
GLMatrix MultiplyMatrices(const GLMatrix& a, const GLMatrix& b);
// Rx(-rx) * Ry(-ry) * Rz(-rz), angles in radians: what the view multiplies the scene by.
GLMatrix CameraRotationMatrix(float rx, float ry, float rz);

struct GLPoint3
{
    float x = 0, y = 0, z = 0;
};
// The window point (y passed as given) projected onto the plane z = planeZ through the
// near and far unprojections, with an identity model-view.
GLPoint3 UnprojectToPlane(float x, float y, const int viewport[4], const double projection[16], float planeZ);

// The 3D view: a camera (translation, three angles, three axis ratios) over a scene drawn
// with fixed-function OpenGL. The mouse turns the scene with a virtual trackball, pans it
// with Control (or both buttons) and moves it along z with the wheel; the right button
// restores the defaults. Each mouse action is one capture of the camera's model objects.
class COpenGLWidget : public COpenGLWidgetBase
{
public:
    class CMouseTarget : public GUI::CMouseTarget
    {
    public:
        CMouseTarget(IMouseTarget* delegate, COpenGLWidget& widget);

        void OnLeftButtonDown(const IMouseEvent& event) override;
        void OnLeftButtonUp(const IMouseEvent& event) override;
        void OnRightButtonDown(const IMouseEvent& event) override;
        void OnMouseMove(const IMouseEvent& event) override;
        bool OnMouseDrag(const IMouseEvent& event) override;
        void OnMouseWheel(const IMouseWheelEvent& event) override;

        bool IsDragging() const { return m_Dragging; }

    private:
        Core::C2DPoint ScaledPosition(const IMouseEvent& event) const;
        void Pan(Core::C2DPoint last, Core::C2DPoint now, const int viewport[4], const double projection[16]);
        void Rotate(Core::C2DPoint last, Core::C2DPoint now, const int viewport[4], const double projection[16],
                    Core::C2DSize pixels);

        bool m_Dragging = false;
        std::int32_t m_LastX = 0;
        std::int32_t m_LastY = 0;
        COpenGLWidget* m_Widget;
    };

    COpenGLWidget();
    ~COpenGLWidget() override = default;

    void SetXRatio(float ratio);
    void SetYRatio(float ratio);
    void SetZRatio(float ratio);
    float GetXRatio() const { return m_XRatio; }
    float GetYRatio() const { return m_YRatio; }
    float GetZRatio() const { return m_ZRatio; }

    void SetTx(float value);
    void SetTy(float value);
    void SetTz(float value);
    float GetTx() const { return m_Tx; }
    float GetTy() const { return m_Ty; }
    float GetTz() const { return m_Tz; }

    // Degrees in and out; kept in radians.
    void SetRx(float degrees);
    void SetRy(float degrees);
    void SetRz(float degrees);
    float GetRx() const;
    float GetRy() const;
    float GetRz() const;

    Core::IEventProvider& GetTxChangedEvent() { return m_TxChangedEvent; }
    Core::IEventProvider& GetTyChangedEvent() { return m_TyChangedEvent; }
    Core::IEventProvider& GetTzChangedEvent() { return m_TzChangedEvent; }
    Core::IEventProvider& GetRxChangedEvent() { return m_RxChangedEvent; }
    Core::IEventProvider& GetRyChangedEvent() { return m_RyChangedEvent; }
    Core::IEventProvider& GetRzChangedEvent() { return m_RzChangedEvent; }

    void SetDefaultTx(float value) { m_DefaultTx = value; }
    void SetDefaultTy(float value) { m_DefaultTy = value; }
    void SetDefaultTz(float value) { m_DefaultTz = value; }
    void SetDefaultRx(float degrees);
    void SetDefaultRy(float degrees);
    void SetDefaultRz(float degrees);

    // The defaults become the camera; all six events follow, changed or not.
    void ResetView();
    Core::ICapture& GetCapture() { return m_Capture; }

    IMouseTarget* GetMouseTarget() override { return &m_OpenGLMouseTarget; }

    void InitGL() override;
    void DrawGL() override;
    // In scene coordinates, with the camera applied: the demonstration scene here.
    virtual void DrawScene();

private:
    // Stores a changed value, redraws and tells its listeners.
    void Change(float& field, float value, Core::CEventProvider* event);

    float m_Tx = 0, m_Ty = 0, m_Tz = 0;
    float m_DefaultTx = 0, m_DefaultTy = 0, m_DefaultTz = 0;
    float m_XRatio = 1, m_YRatio = 1, m_ZRatio = 1;
    float m_Rx = 0, m_Ry = 0, m_Rz = 0;
    float m_DefaultRx = 0, m_DefaultRy = 0, m_DefaultRz = 0;
    CMouseTarget m_OpenGLMouseTarget;
    Core::CEventProvider m_TxChangedEvent;
    Core::CEventProvider m_TyChangedEvent;
    Core::CEventProvider m_TzChangedEvent;
    Core::CEventProvider m_RxChangedEvent;
    Core::CEventProvider m_RyChangedEvent;
    Core::CEventProvider m_RzChangedEvent;
    Core::CCapture m_Capture;
};

} // namespace Corvel::GUI::OpenGL
