/*
 * Wraps views that were made elsewhere in widgets by switching the object's class to a derived
 * one, without recreating the view. GetWidgetForView is the way in: it returns the widget a view
 * already has or makes an adapter. A locked map leads from view to adapter, and both Detach and
 * OnNativeDealloc restore the view's old class and remove its entry.
 */
#include "GUI/CWidgetAdapter.h"

#include <new>
#include <unordered_map>

#include "GUI/CAdapterRegistry.h"
#include "GUI/CWidgetIterator.h"
#include "GUI/OSXGUIUtils.h"
#include "System/CCriticalSection.h"
#include "System/CScopedLock.h"

namespace Corvel::GUI {

using namespace NativeUI;

namespace {

// Any instance of the plug-in in the process may adopt views.
class CAdapterMap
{
public:
    void Insert(void* view, CWidgetAdapter* adapter)
    {
        System::CScopedLock lock(m_Lock);
        m_Adapters[view] = adapter;
    }
    void Remove(void* view)
    {
        System::CScopedLock lock(m_Lock);
        m_Adapters.erase(view);
    }
    CWidgetAdapter* Find(void* view)
    {
        System::CScopedLock lock(m_Lock);
        auto found = m_Adapters.find(view);
        return found != m_Adapters.end() ? found->second : nullptr;
    }

private:
    System::CCriticalSection m_Lock;
    // Holds plain pointers and owns neither side; an adapter has to take out its entry before it
    // goes.
    std::unordered_map<void*, CWidgetAdapter*> m_Adapters;
};

CAdapterMap& Adapters()
{
    // Never destroyed: the registry's clean-up detaches adapters during static teardown.
    static CAdapterMap* const map = new CAdapterMap;
    return *map;
}

CWidgetBase* FindAdoptedWidget(id view) { return CWidgetAdapter::FindAdapterOfView(view); }

IWidget* AdoptView(void* view) { return GetWidgetForView(view); }

Containers::IIterator<IWidget>* MakeChildIterator(IWidget* widget, unsigned flags)
{
    return new (std::nothrow) CWidgetIterator(widget, flags != 0);
}

} // namespace

// Leaves m_NativeObject null when it cannot adopt the view, which is how GetWidgetForView
// recognises failure.
CWidgetAdapter::CWidgetAdapter(void* nativeView)
{
    id view = Private::OSXCastToView(static_cast<id>(nativeView));
    if (view == nullptr || Private::GetWidgetOfView(view) != nullptr)
        return;
    m_CachedWindow = objc_msgSend<id>(view, sel_registerName("window"));
    // Asked before the class is switched, so this is the view's own answer.
    m_KeyViewAnswer = objc_msgSend<BOOL>(view, sel_registerName("canBecomeKeyView")) == YES;
    Class own = object_getClass(view);
    Class adopted = GetViewClass(own, "GUIWidgetAdapter");
    if (adopted == nullptr) {
        m_NativeSuperclass = nullptr;
        return;
    }
    Private::OSXSetObjectClass(view, adopted);
    m_NativeObject = view;
    BindToCurrentThread();
    AttachNative();
    Adapters().Insert(view, this);
    m_Size = m_RequestedSize = m_LastSize = Private::GetViewSize(view);
    m_Position = m_LastPosition = Private::GetViewPosition(view);
    CAdapterRegistry::Add(this);
}

CWidgetAdapter::~CWidgetAdapter()
{
    Detach();
    // Also runs for an adapter that never got as far as Add, or that OnNativeDealloc has already
    // removed, so Remove has to accept both.
    CAdapterRegistry::Remove(this);
}

void CWidgetAdapter::Detach()
{
    id view = static_cast<id>(m_NativeObject);
    // Makes a second call harmless, such as the destructor's after an explicit Detach.
    if (view == nullptr)
        return;
    DetachNative();
    Private::OSXSetObjectClass(view, m_NativeSuperclass);
    Adapters().Remove(view);
    ForgetView();
}

CWidgetAdapter* CWidgetAdapter::FindAdapterOfView(void* view)
{
    return view != nullptr ? Adapters().Find(view) : nullptr;
}

void CWidgetAdapter::OnNativeDealloc(Private::COSXNativeEvent& event)
{
    id view = static_cast<id>(m_NativeObject);
    // The view's own "dealloc" runs in its own class.
    Private::OSXSetObjectClass(view, m_NativeSuperclass);
    Adapters().Remove(view);
    CWidgetBase::OnNativeDealloc(event);
    CAdapterRegistry::Remove(this);
    // The adapter lives no longer than its view, so it must be allocated with new, and nothing may
    // touch it after this line.
    delete this;
}

IWidget* GetWidgetForView(void* nativeView)
{
    id view = Private::OSXCastToView(static_cast<id>(nativeView));
    if (view == nullptr)
        return nullptr;
    // Checked first so that a view keeps one widget however often it is asked for.
    if (CWidgetBase* widget = Private::GetWidgetOfView(view))
        return widget;
    CWidgetAdapter* adapter = new (std::nothrow) CWidgetAdapter(view);
    if (adapter != nullptr && adapter->GetNativeObject() == nullptr) {
        delete adapter;
        return nullptr;
    }
    return adapter;
}

void InstallNativeWidgetHooks()
{
    // The three functions are local to this file, so other code reaches them through these
    // pointers.
    CWidgetRoot::SetAdoptViewHook(&AdoptView);
    CWidgetRoot::SetChildIteratorHook(&MakeChildIterator);
    Private::SetAdoptedWidgetLookup(&FindAdoptedWidget);
}

} // namespace Corvel::GUI
