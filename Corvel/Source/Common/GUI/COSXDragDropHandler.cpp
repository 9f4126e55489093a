#include "GUI/COSXDragDropHandler.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "Core/CCharString.h"
#include "GUI/COSXDropMouseEvent.h"
#include "GUI/EKeyCode.h"
#include "GUI/OSXDragDropClasses.h"
#include "GUI/OSXGUIUtils.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Graphics/CBitmap.h"
#include "Graphics/I2DGraphics.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/ISharedImage.h"
#include "Platform/NativeUI/NativeDragging.h"
#include "Platform/NativeUI/NativePasteboard.h"
#include "Platform/NativeUI/NativeView.h"
#include "System/CClipboard.h"

namespace Corvel::GUI::Private {

using namespace NativeUI;

namespace {

using TypeIterator = Containers::IConstValueIterator<const char*>;

// The pasteboard types of a type-name iterator, converted, in its order.
std::vector<Core::CCharString> PasteboardTypes(TypeIterator* types)
{
    std::vector<Core::CCharString> converted;
    if (types == nullptr)
        return converted;
    for (types->First(); !types->IsEnd(); types->Next()) {
        Core::CCharString type(System::FormatNameToPasteboardType(types->GetCurrent()), true);
        if (!type.IsEmpty())
            converted.push_back(type);
    }
    return converted;
}

std::vector<Core::CCharString> TargetPasteboardTypes(IDragDropTarget* target)
{
    if (target == nullptr)
        return {};
    const std::unique_ptr<TypeIterator> types(target->GetTypes());
    return PasteboardTypes(types.get());
}

// The platform takes type lists as null-terminated arrays of C strings.
std::vector<const char*> TypeList(const std::vector<Core::CCharString>& types)
{
    std::vector<const char*> list;
    list.reserve(types.size() + 1);
    for (const Core::CCharString& type : types)
        list.push_back(type.GetString());
    list.push_back(nullptr);
    return list;
}

void RegisterTypes(id view, const std::vector<Core::CCharString>& types)
{
    if (types.empty())
        return;
    const std::vector<const char*> list = TypeList(types);
    objc_msgSend<void, const char* const*>(view, sel_registerName("registerForDraggedTypes:"), list.data());
}

std::vector<Core::CCharString> RegisteredTypes(id view)
{
    std::vector<Core::CCharString> types;
    const auto* list = objc_msgSend<const char* const*>(view, sel_registerName("registeredDraggedTypes"));
    for (const char* const* type = list; type != nullptr && *type != nullptr; ++type)
        types.emplace_back(*type);
    return types;
}

// "super": the first class above the view's own implementation of the message; a zero
// answer when none implements it.
template <class R>
R SendSuper(id view, SEL selector, id draggingInfo)
{
    if (view == nullptr)
        return R();
    Class cls = object_getClass(view);
    const IMP own = class_getMethodImplementation(cls, selector);
    if (own == nullptr)
        return R();
    Class superclass = cls;
    while (superclass != nullptr && class_getMethodImplementation(superclass, selector) == own)
        superclass = class_getSuperclass(superclass);
    if (superclass == nullptr)
        return R();
    objc_super super{view, superclass};
    return objc_msgSendSuper<R, id>(&super, selector, draggingInfo);
}

// The clipboard over the pasteboard the dragging information names.
std::shared_ptr<Platform::CPasteboard> DraggingStore(id draggingInfo)
{
    id pasteboard = objc_msgSend<id>(draggingInfo, sel_registerName("draggingPasteboard"));
    std::shared_ptr<Platform::CPasteboard> store = NativeUIPasteboardStore(pasteboard);
    return store != nullptr ? store : Platform::CPasteboard::GetDragging();
}

int AllowedOperations(id draggingInfo)
{
    return OSXAllowedOperationsFromMask(
        objc_msgSend<unsigned long>(draggingInfo, sel_registerName("draggingSourceOperationMask")));
}

} // namespace

int OSXAllowedOperationsFromMask(unsigned long mask)
{
    if ((mask & NSDragOperationGeneric) != 0)
        return kDragDropCopy | kDragDropMove | kDragDropLink;
    int allowed = 0;
    if ((mask & NSDragOperationCopy) != 0)
        allowed |= kDragDropCopy;
    if ((mask & NSDragOperationLink) != 0)
        allowed |= kDragDropLink;
    if ((mask & (NSDragOperationMove | NSDragOperationDelete)) != 0)
        allowed |= kDragDropMove;
    return allowed;
}

unsigned long OSXMaskFromAllowedOperations(int allowed)
{
    unsigned long mask = 0;
    if ((allowed & kDragDropCopy) != 0)
        mask |= NSDragOperationCopy;
    if ((allowed & kDragDropLink) != 0)
        mask |= NSDragOperationLink;
    if ((allowed & kDragDropMove) != 0)
        mask |= NSDragOperationMove | NSDragOperationDelete;
    const int all = kDragDropCopy | kDragDropMove | kDragDropLink;
    if ((allowed & all) == all)
        mask |= NSDragOperationGeneric;
    return mask;
}

unsigned long OSXDragOperationToPlatform(DragDropOperation operation)
{
    switch (operation) {
    case kDragDropCopy:
        return NSDragOperationCopy;
    case kDragDropMove:
        return NSDragOperationMove;
    case kDragDropLink:
        return NSDragOperationLink;
    default:
        return NSDragOperationNone;
    }
}

DragDropOperation OSXDragOperationFromPlatform(unsigned long operation)
{
    switch (operation) {
    case NSDragOperationCopy:
        return kDragDropCopy;
    case NSDragOperationLink:
        return kDragDropLink;
    case NSDragOperationMove:
    case NSDragOperationDelete:
        return kDragDropMove;
    default:
        return kDragDropNone;
    }
}

COSXDragDropHandler::COSXDragDropHandler() : m_pSelf(TWeakHandle<COSXDragDropHandler>::Create(this)) {}

COSXDragDropHandler::~COSXDragDropHandler()
{
    // A session still running, or data still promised on the pasteboard, finds nobody.
    if (m_pSelf != nullptr) {
        m_pSelf->Clear();
        m_pSelf->Release();
    }
    for (TWeakHandle<IClipboardDataProvider>* provider : m_Providers) {
        provider->Clear();
        provider->Release();
    }
}

void COSXDragDropHandler::SetView(id view)
{
    if (view == m_View)
        return;
    m_View = view;
    if (m_View != nullptr && !m_Registry.GetTargets().empty()) {
        CScopedAutoreleasePool pool;
        RegisterTargetTypes(m_Registry.GetTargets());
    }
}

void COSXDragDropHandler::RegisterTargetTypes(const std::vector<IDragDropTarget*>& targets)
{
    std::vector<Core::CCharString> types;
    for (IDragDropTarget* target : targets)
        for (const Core::CCharString& type : TargetPasteboardTypes(target))
            types.push_back(type);
    RegisterTypes(m_View, types);
}

bool COSXDragDropHandler::AddSource(IDragDropSource* source) { return m_Registry.AddSource(source); }

bool COSXDragDropHandler::RemoveSource(IDragDropSource* source)
{
    const bool removed = m_Registry.RemoveSource(source);
    const auto& sources = m_Registry.GetSources();
    // Forgotten only once no entry of it is left: the caller is about to destroy it.
    if (source != nullptr && std::find(sources.begin(), sources.end(), source) == sources.end()) {
        if (m_pCurrentSource == source)
            m_pCurrentSource = nullptr;
        if (m_pSessionSource == source)
            m_pSessionSource = nullptr;
        ForgetProvidersOf(source);
    }
    return removed;
}

void COSXDragDropHandler::ForgetProvidersOf(IDragDropSource* source)
{
    IClipboardDataProvider* provider = source;
    for (auto handle = m_Providers.begin(); handle != m_Providers.end();) {
        if ((*handle)->Get() == provider)
            (*handle)->Clear();
        // A handle that only this handler holds any more serves nobody.
        if ((*handle)->Get() == nullptr || (*handle)->IsUnshared()) {
            (*handle)->Clear();
            (*handle)->Release();
            handle = m_Providers.erase(handle);
        } else {
            ++handle;
        }
    }
}

bool COSXDragDropHandler::AddTarget(IDragDropTarget* target)
{
    const bool added = m_Registry.AddTarget(target);
    if (m_View != nullptr && target != nullptr) {
        CScopedAutoreleasePool pool;
        RegisterTypes(m_View, TargetPasteboardTypes(target));
    }
    return added;
}

bool COSXDragDropHandler::RemoveTarget(IDragDropTarget* target)
{
    const bool removed = m_Registry.RemoveTarget(target);
    const auto& targets = m_Registry.GetTargets();
    if (std::find(targets.begin(), targets.end(), target) == targets.end())
        m_Tracker.Forget(target);
    if (!removed || m_View == nullptr)
        return removed;
    CScopedAutoreleasePool pool;
    const std::vector<Core::CCharString> gone = TargetPasteboardTypes(target);
    std::vector<Core::CCharString> remainder;
    for (const Core::CCharString& type : RegisteredTypes(m_View))
        if (std::find(gone.begin(), gone.end(), type) == gone.end())
            remainder.push_back(type);
    objc_msgSend(m_View, sel_registerName("unregisterDraggedTypes"));
    RegisterTypes(m_View, remainder);
    RegisterTargetTypes(targets);
    return removed;
}

bool COSXDragDropHandler::OnMouseDown(IMouseEvent& event)
{
    const Core::C2DPoint position = event.GetPosition();
    bool found = false;
    if (!m_Registry.GetSources().empty() && event.IsButtonDown(kButtonLeft)) {
        m_pCurrentSource = m_Registry.FindSourceAt(position);
        found = m_pCurrentSource != nullptr;
    }
    m_PressPoint = position;
    return found;
}

void COSXDragDropHandler::OnMouseUp() { m_pCurrentSource = nullptr; }

bool COSXDragDropHandler::OnMouseDrag(IMouseEvent& event)
{
    if (m_View == nullptr || m_pCurrentSource == nullptr || !event.IsButtonDown(kButtonLeft))
        return false;
    const Core::C2DPoint position = event.GetPosition();
    if (std::abs(position.x - m_PressPoint.x) <= 2 && std::abs(position.y - m_PressPoint.y) <= 2)
        return false;
    IDragDropSource* source = m_pCurrentSource;
    const int allowed = source->BeginDrag(m_PressPoint, event);
    if (allowed == 0)
        return false;

    CScopedAutoreleasePool pool;
    ForgetProvidersOf(nullptr);
    const std::unique_ptr<TypeIterator> types(source->GetTypes());
    auto* providerHandle = types != nullptr ? TWeakHandle<IClipboardDataProvider>::Create(source) : nullptr;
    if (providerHandle == nullptr) {
        // No session follows, so no end would: the source ends its drag here.
        source->EndDrag(kDragDropNone);
        return false;
    }
    m_Providers.push_back(providerHandle);
    id draggingSource = OSXCreateDraggingSource(m_pSelf, OSXMaskFromAllowedOperations(allowed));
    id dataProvider = OSXCreateDataProvider(providerHandle);

    const std::vector<Core::CCharString> pasteboardTypes = PasteboardTypes(types.get());
    const std::vector<const char*> typeList = TypeList(pasteboardTypes);
    id pasteboardItem = NativeUICreatePasteboardItem();
    objc_msgSend<BOOL, id, const char* const*>(pasteboardItem, sel_registerName("setDataProvider:forTypes:"),
                                               dataProvider, typeList.data());
    id draggingItem = NativeUICreateDraggingItem(pasteboardItem);

    if (Graphics::I2DGraphics* image = source->GetDragImage()) {
        Graphics::CDIBBitmap bitmap(image->GetSize(), 32);
        bitmap.Clear();
        if (std::unique_ptr<Graphics::IDrawSurface> surface{bitmap.CreateDrawSurface()}) {
            image->Draw(*surface);
        }
        const std::unique_ptr<Graphics::ISharedImage> picture(bitmap.CreateImage());
        if (picture != nullptr) {
            const CGRect frame =
                ToNativeRectInView(m_View, Core::C2DRectangle(source->GetDragImageOffset(), bitmap.GetSize()));
            objc_msgSend<void, CGRect, CGImageRef>(draggingItem, sel_registerName("setDraggingFrame:contents:"), frame,
                                                   picture->GetNativeImage());
        }
    }

    m_pSessionSource = source;
    const id items[] = {draggingItem, nullptr};
    auto* nsEvent = static_cast<id>(event.GetNativeEvent() != nullptr ? event.GetNativeEvent()->GetNSEvent() : nullptr);
    id session = objc_msgSend<id, const id*, id, id>(
        m_View, sel_registerName("beginDraggingSessionWithItems:event:source:"), items, nsEvent, draggingSource);
    objc_msgSend(draggingItem, sel_registerName("release"));
    objc_msgSend(pasteboardItem, sel_registerName("release"));
    objc_msgSend(dataProvider, sel_registerName("release"));
    objc_msgSend(draggingSource, sel_registerName("release"));
    if (session == nullptr && m_pSessionSource == source) {
        // The platform refused the session: nothing will end the drag but this.
        m_pSessionSource = nullptr;
        source->EndDrag(kDragDropNone);
        return false;
    }
    return true;
}

void COSXDragDropHandler::EndDragSession(DragDropOperation operation)
{
    IDragDropSource* source = m_pSessionSource;
    m_pSessionSource = nullptr;
    if (m_pCurrentSource == source)
        m_pCurrentSource = nullptr;
    if (source != nullptr)
        source->EndDrag(operation);
}

bool COSXDragDropHandler::StepTarget(id view, id draggingInfo, TrackerStep step, DragDropOperation& answer)
{
    if (draggingInfo == nullptr)
        return false;
    COSXDropMouseEvent event(draggingInfo, view);
    IDragDropTarget* target = m_Registry.FindTargetAt(event.GetPosition());
    if (target == nullptr)
        return false;
    System::CClipboard clipboard(DraggingStore(draggingInfo));
    answer = (m_Tracker.*step)(target, &clipboard, event, AllowedOperations(draggingInfo));
    return true;
}

unsigned long COSXDragDropHandler::DraggingEntered(id view, SEL selector, id draggingInfo)
{
    DragDropOperation answer = kDragDropNone;
    if (StepTarget(view, draggingInfo, &CDropTracker::Enter, answer))
        return OSXDragOperationToPlatform(answer);
    return SendSuper<unsigned long>(view, selector, draggingInfo);
}

unsigned long COSXDragDropHandler::DraggingUpdated(id view, SEL selector, id draggingInfo)
{
    if (draggingInfo == nullptr)
        return SendSuper<unsigned long>(view, selector, draggingInfo);
    COSXDropMouseEvent event(draggingInfo, view);
    IDragDropTarget* target = m_Registry.FindTargetAt(event.GetPosition());
    System::CClipboard clipboard(DraggingStore(draggingInfo));
    return OSXDragOperationToPlatform(m_Tracker.Update(target, &clipboard, event, AllowedOperations(draggingInfo)));
}

void COSXDragDropHandler::DraggingExited(id view, SEL selector, id draggingInfo)
{
    if (m_Tracker.GetCurrent() != nullptr)
        m_Tracker.Exit();
    else
        SendSuper<void>(view, selector, draggingInfo);
}

BOOL COSXDragDropHandler::PrepareForDragOperation(id view, SEL selector, id draggingInfo)
{
    DragDropOperation answer = kDragDropNone;
    if (StepTarget(view, draggingInfo, &CDropTracker::Prepare, answer))
        return answer != kDragDropNone ? YES : NO;
    return SendSuper<BOOL>(view, selector, draggingInfo);
}

BOOL COSXDragDropHandler::PerformDragOperation(id view, SEL selector, id draggingInfo)
{
    DragDropOperation answer = kDragDropNone;
    if (StepTarget(view, draggingInfo, &CDropTracker::Perform, answer))
        return answer != kDragDropNone ? YES : NO;
    return SendSuper<BOOL>(view, selector, draggingInfo);
}

} // namespace Corvel::GUI::Private
