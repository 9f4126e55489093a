#pragma once
#include "Core/CCharString.h"
#include "GUI/CWidget.h"

namespace Corvel::GUI::OpenGL {

struct COpenGLWidgetBaseMethods;

// A native widget whose view owns an OpenGL context: picks the deepest pixel format the
// renderer accepts, hands each reshape (after the native one) to InitGL and each draw to
// DrawGL followed by a buffer flush, and keeps the driver's texts read at creation. Main
// thread only; the context is current only around those calls and the caller's own uses.
class COpenGLWidgetBase : public CWidget
{
public:
    COpenGLWidgetBase() = default;
    ~COpenGLWidgetBase() override;
    COpenGLWidgetBase(const COpenGLWidgetBase&) = delete;
    COpenGLWidgetBase& operator=(const COpenGLWidgetBase&) = delete;

    bool CreateInWidget(IWidget* parent) override;
    bool OnCreateQuery(IWindowCreateEvent& event) override;
    void OnDraw(Private::COSXNativeDrawEvent& event) override;

    // False without a view or a context.
    bool MakeGLContextCurrent();
    static void ClearGLContext();

    const char* GetGLVendor() const { return m_Vendor; }
    const char* GetGLRenderer() const { return m_Renderer; }
    const char* GetGLVersion() const { return m_Version; }

    // Set up viewport, projection and state for the current size; draw one frame. Both run
    // with the view's context current.
    virtual void InitGL() = 0;
    virtual void DrawGL() = 0;

protected:
    friend struct COpenGLWidgetBaseMethods;

    void RegisterViewMethods(NativeUI::Class cls, const char* name) override;
    void OnReshape(Private::COSXNativeEvent& event);
    NativeUI::id GetGLContext() const;

private:
    Core::CCharString m_Vendor;
    Core::CCharString m_Version;
    Core::CCharString m_Renderer;
};

} // namespace Corvel::GUI::OpenGL
