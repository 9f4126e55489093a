/*
 * Builds a native OpenGL view whose Objective-C methods lead back to this widget through a pointer
 * kept in an instance variable. The view's initWithFrame: picks the pixel format. Its reshape
 * looks up the widget: with one, OnReshape runs the native handling and then InitGL; without one,
 * only the native handling runs. Creation therefore stores the pointer and destruction clears it.
 * Drawing and reading the driver's texts first make the view's context current and are skipped
 * when that fails.
 */
#include "GUI/COpenGLWidgetBase.h"

#include <GL/gl.h>

#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeOpenGL.h"

namespace Corvel::GUI::OpenGL {

using namespace NativeUI;

namespace {

using NativeUI::Detail::AsIMP;
using NativeUI::Detail::Sel;

const char* const kWidgetVariable = "m_COpenGLWidgetBaseMember";

COpenGLWidgetBase* WidgetOf(id view)
{
    void* widget = nullptr;
    object_getInstanceVariable(view, kWidgetVariable, &widget);
    return static_cast<COpenGLWidgetBase*>(widget);
}

// Multisampled 4x, then 2x, then none; the renderer reads the depth size as "the deepest".
constexpr NSOpenGLPixelFormatAttribute kFourSamples[] = {
    NSOpenGLPFAAccelerated, NSOpenGLPFADoubleBuffer, NSOpenGLPFANoRecovery, NSOpenGLPFADepthSize, 32,
    NSOpenGLPFASampleBuffers, 1, NSOpenGLPFASamples, 4, 0};
constexpr NSOpenGLPixelFormatAttribute kTwoSamples[] = {
    NSOpenGLPFAAccelerated, NSOpenGLPFADoubleBuffer, NSOpenGLPFANoRecovery, NSOpenGLPFADepthSize, 32,
    NSOpenGLPFASampleBuffers, 1, NSOpenGLPFASamples, 2, 0};
// The last try gives up multisampling and also NoRecovery, so it asks the least of the renderer.
// The closing 0 ends the list.
constexpr NSOpenGLPixelFormatAttribute kNoSamples[] = {NSOpenGLPFAAccelerated, NSOpenGLPFADoubleBuffer,
                                                       NSOpenGLPFADepthSize, 32, 0};

void CopyGLString(GLenum name, Core::CCharString& target)
{
    // glGetString gives null when it fails, for instance without a current context; the text then
    // becomes empty.
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    target.SetText(text != nullptr ? text : "");
}

} // namespace

struct COpenGLWidgetBaseMethods
{
    static id InitWithFrame(id self, SEL, CGRect frame)
    {
        id format = nullptr;
        for (const NSOpenGLPixelFormatAttribute* attributes : {kFourSamples, kTwoSamples, kNoSamples})
            if ((format = NativeUICreateOpenGLPixelFormat(attributes)) != nullptr)
                break;
        // With no format accepted this passes null on, and the release below is then a message to
        // nil, which does nothing.
        self = objc_msgSend<id, CGRect, id>(self, Sel("initWithFrame:pixelFormat:"), frame, format);
        objc_msgSend(format, Sel("release"));
        return self;
    }

    static void Reshape(id self, SEL selector)
    {
        Private::COSXNativeEvent event(self, selector);
        if (COpenGLWidgetBase* widget = WidgetOf(self)) {
            widget->OnReshape(event);
            return;
        }
        event.CallSuper(CWidgetBase::ClassAfter(self, selector, AsIMP(&Reshape)));
    }
};

COpenGLWidgetBase::~COpenGLWidgetBase()
{
    // A reshape that comes after this goes to the native class alone.
    if (id view = static_cast<id>(m_NativeObject))
        object_setInstanceVariable(view, kWidgetVariable, nullptr);
}

bool COpenGLWidgetBase::CreateInWidget(IWidget* parent)
{
    if (parent == nullptr || !CreateNative(parent->GetNativeObject(), NativeUIOpenGLViewClass(), "COpenGLWidgetBase"))
        return false;
    // Reshapes during CreateNative still find no widget, so InitGL can first run on a reshape
    // after this point.
    object_setInstanceVariable(static_cast<id>(m_NativeObject), kWidgetVariable, this);
    return true;
}

bool COpenGLWidgetBase::OnCreateQuery(IWindowCreateEvent& event)
{
    if (MakeGLContextCurrent()) {
        CopyGLString(GL_VENDOR, m_Vendor);
        CopyGLString(GL_RENDERER, m_Renderer);
        CopyGLString(GL_VERSION, m_Version);
        ClearGLContext();
    }
    return CWidget::OnCreateQuery(event);
}

void COpenGLWidgetBase::OnDraw(Private::COSXNativeDrawEvent&)
{
    if (!MakeGLContextCurrent())
        return;
    DrawGL();
    // The pixel formats ask for double buffering, so the frame shows only once this flush swaps
    // the buffers.
    objc_msgSend(GetGLContext(), Sel("flushBuffer"));
}

void COpenGLWidgetBase::OnReshape(Private::COSXNativeEvent& event)
{
    // The native handling comes first so that InitGL works on a view that has already dealt with
    // its new size.
    CallNative(&event);
    if (MakeGLContextCurrent())
        InitGL();
}

id COpenGLWidgetBase::GetGLContext() const
{
    id view = static_cast<id>(m_NativeObject);
    return view != nullptr ? objc_msgSend<id>(view, Sel("openGLContext")) : nullptr;
}

bool COpenGLWidgetBase::MakeGLContextCurrent()
{
    id context = GetGLContext();
    if (context == nullptr)
        return false;
    objc_msgSend(context, Sel("makeCurrentContext"));
    // Asking back which context is current catches a switch that did not take effect.
    return NativeUICurrentOpenGLContext() == context;
}

void COpenGLWidgetBase::ClearGLContext() { NativeUIClearCurrentOpenGLContext(); }

void COpenGLWidgetBase::RegisterViewMethods(Class cls, const char* name)
{
    CWidget::RegisterViewMethods(cls, name);
    using M = COpenGLWidgetBaseMethods;
    class_addMethod(cls, Sel("reshape"), AsIMP(&M::Reshape), "v@:");
    class_addMethod(cls, Sel("initWithFrame:"), AsIMP(&M::InitWithFrame), "@@:{CGRect={CGPoint=dd}{CGSize=dd}}");
    // The alignment is given as a power of two: 3 means 2^3 = 8 bytes, right for a 64-bit pointer.
    // Instance variables can be added only before the class is registered.
    class_addIvar(cls, kWidgetVariable, sizeof(void*), 3, "^v");
}

} // namespace Corvel::GUI::OpenGL
