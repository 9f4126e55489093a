/*
 * Embeds a plug-in's view in an X11 window and serves as the view's frame and its run loop. Open
 * attaches the view to a parent window, Close removes it, and Detach, run by the destructor, also
 * gives up the view itself. The size is cached here: it is read from the view around attaching,
 * set by the view through resizeView, and reset to zero on Close, with a notification when it
 * changes. Event handlers and timers the view registers are passed to one shared handler set.
 */
#include "Audio/VST3Host/CVST3EditorAdapter.h"

#include <limits>

namespace Corvel::Audio::VST3Host
{

namespace
{

// A rectangle from the plug-in may hold any numbers: the extent is taken in 64 bits and
// saturated instead of overflowing.
std::int32_t Extent(VST3::int32 from, VST3::int32 to)
{
    // From -2147483648 to 2147483647 the difference is 4294967295, which is returned as
    // 2147483647. A reversed rectangle keeps its sign: from 10 to 4 gives -6.
    const std::int64_t extent = static_cast<std::int64_t>(to) - from;
    if (extent > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (extent < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(extent);
}

} // namespace

CVST3EditorAdapter::CVST3EditorAdapter(VST3::IPlugView* view) : m_pView(view)
{
    if (m_pView == nullptr)
        return;
    // This reference is held until Detach. The frame is set here, before any attached call, so the
    // view can already ask it for the run loop while attaching.
    m_pView->addRef();
    m_pView->setFrame(this);
}

CVST3EditorAdapter::~CVST3EditorAdapter()
{
    Detach();
}

VST3::tresult CVST3EditorAdapter::queryInterface(const char* iid, void** obj)
{
    if (obj == nullptr)
        return VST3::kInvalidArgument;
    if (iid != nullptr && VST3::IPlugFrame::iid.Equals(iid))
    {
        addRef();
        *obj = static_cast<VST3::IPlugFrame*>(this);
        return VST3::kResultOk;
    }
    // On Linux a VST3 view gets its run loop by querying the frame, so the same object answers for
    // both.
    if (iid != nullptr && VST3::Linux::IRunLoop::iid.Equals(iid))
    {
        addRef();
        *obj = static_cast<VST3::Linux::IRunLoop*>(this);
        return VST3::kResultOk;
    }
    return CFObject::queryInterface(iid, obj);
}

VST3::uint32 CVST3EditorAdapter::addRef()
{
    return CFObject::addRef();
}

VST3::uint32 CVST3EditorAdapter::release()
{
    return CFObject::release();
}

const char* CVST3EditorAdapter::GetClassName() const
{
    return kClassName;
}

const char* CVST3EditorAdapter::GetBaseClassName() const
{
    return CFObject::kClassName;
}

bool CVST3EditorAdapter::Open(void* parentView)
{
    // Without a window there is nothing to embed in, and an attached view with no stored
    // parent could never be removed again.
    if (m_pView == nullptr || parentView == nullptr)
        return false;
    // Tested before Close, so a refusal leaves a view that is already open as it was.
    if (m_pView->isPlatformTypeSupported(VST3::kPlatformTypeX11EmbedWindowID) != VST3::kResultOk)
        return false;
    // Reopening first removes the view from its old parent, so listeners can see a size of 0 by 0
    // before the new one.
    Close();
    // Kept even when attached fails, so that Close still calls removed.
    m_pParent = parentView;
    UpdateSizeFromView();
    const bool attached =
        m_pView->attached(parentView, VST3::kPlatformTypeX11EmbedWindowID) == VST3::kResultOk;
    // Read again because attaching may change the view's size; an unchanged size causes no second
    // notification.
    UpdateSizeFromView();
    return attached;
}

void CVST3EditorAdapter::Close()
{
    // A stored parent means attached was called and removed is still due, so a repeated Close does
    // not call removed twice.
    if (m_pParent != nullptr && m_pView != nullptr)
    {
        // Comes before the handlers are cleared, so the view can still unregister its own while it
        // is being removed.
        m_pView->removed();
        m_pParent = nullptr;
        // A view that forgot to unregister must not be called once it is gone.
        m_RunLoopHandlers.Clear();
    }
    StoreSize(0, 0);
}

bool CVST3EditorAdapter::SetScaleFactor(double)
{
    return false;
}

Core::C2DSize CVST3EditorAdapter::GetSize() const
{
    return Core::C2DSize(m_Width, m_Height);
}

Core::IEventProvider& CVST3EditorAdapter::GetSizeChangedEvent()
{
    return m_SizeChanged;
}

void CVST3EditorAdapter::Idle() {}

VST3::tresult CVST3EditorAdapter::resizeView(VST3::IPlugView* view, VST3::ViewRect* newSize)
{
    if (newSize == nullptr || view == nullptr || view != m_pView)
        return VST3::kInvalidArgument;
    const std::int32_t width = Extent(newSize->left, newSize->right);
    const std::int32_t height = Extent(newSize->top, newSize->bottom);
    if (width != m_Width || height != m_Height)
    {
        // Stored before onSize, so a view that requests the same size again from inside onSize
        // finds it equal and the recursion ends. Going from 400x300 to 600x300 calls onSize and
        // notifies once; repeating the request only returns kResultOk.
        m_Width = width;
        m_Height = height;
        m_pView->onSize(newSize);
        m_SizeChanged.Notify();
    }
    return VST3::kResultOk;
}

VST3::tresult CVST3EditorAdapter::registerEventHandler(VST3::Linux::IEventHandler* handler,
                                                        VST3::Linux::FileDescriptor fd)
{
    return m_RunLoopHandlers.RegisterEventHandler(handler, fd);
}

VST3::tresult CVST3EditorAdapter::unregisterEventHandler(VST3::Linux::IEventHandler* handler)
{
    return m_RunLoopHandlers.UnregisterEventHandler(handler);
}

VST3::tresult CVST3EditorAdapter::registerTimer(VST3::Linux::ITimerHandler* handler,
                                                 VST3::Linux::TimerInterval milliseconds)
{
    return m_RunLoopHandlers.RegisterTimer(handler, milliseconds);
}

VST3::tresult CVST3EditorAdapter::unregisterTimer(VST3::Linux::ITimerHandler* handler)
{
    return m_RunLoopHandlers.UnregisterTimer(handler);
}

void CVST3EditorAdapter::Detach()
{
    Close();
    // Close clears the handlers only when a parent is stored, but the view has had its frame since
    // construction and may have registered some without being opened.
    m_RunLoopHandlers.Clear();
    if (m_pView == nullptr)
        return;
    // The view may outlive us in its controller: it must not keep calling a freed frame.
    m_pView->setFrame(nullptr);
    // Released last, because Close and setFrame still need the view. The null pointer then makes a
    // second Detach stop early and a later Open return false.
    m_pView->release();
    m_pView = nullptr;
}

void CVST3EditorAdapter::StoreSize(std::int32_t width, std::int32_t height)
{
    // Listeners hear only of real changes, so closing an adapter whose size is already 0 by 0
    // stays silent.
    if (width == m_Width && height == m_Height)
        return;
    m_Width = width;
    m_Height = height;
    m_SizeChanged.Notify();
}

void CVST3EditorAdapter::UpdateSizeFromView()
{
    VST3::ViewRect rect{};
    // If the view cannot report a size, the cached one stays. Open has already checked that the
    // view is not null.
    if (m_pView->getSize(&rect) == VST3::kResultOk)
        StoreSize(Extent(rect.left, rect.right), Extent(rect.top, rect.bottom));
}

} // namespace Corvel::Audio::VST3Host
