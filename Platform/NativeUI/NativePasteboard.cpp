/*
 * Builds two Objective-C classes at run time and ties them to C++ state through one pointer-sized
 * instance variable each. A pasteboard object carries a heap-allocated shared pointer to its
 * store; an item carries its type names and a retained provider. Writing an item registers each
 * type with the store as a callback, and the callbacks share one lease. When a callback runs, the
 * lease asks the provider to put the bytes on the pasteboard and then reads them back from the
 * store. When the last callback goes, the lease tells the provider and drops its references.
 */
#include "Platform/NativeUI/NativePasteboard.h"

#include <new>

#include "Platform/NativeUI/NativeObjectHelpers.h"

namespace NativeUI {

namespace {

const char* const g_StoreVariable = "m_nativePasteboardStore";
const char* const g_PasteboardItemVariable = "m_nativePasteboardItemState";

using Store = std::shared_ptr<Corvel::Platform::CPasteboard>;

// Type names stay in the order given, and repeated names are kept.
struct PasteboardItemState
{
    std::vector<std::string> types;
    id provider = nullptr; // retained
};

using Detail::AsIMP;
using Detail::DeallocWithState;
using Detail::IsKind;
using Detail::Release;
using Detail::Sel;
using Detail::StateOf;
using Detail::Variable;

void PasteboardDealloc(id self, SEL)
{
    // The callback is empty because a shared_ptr gives up its share in its own destructor.
    DeallocWithState<Store>(self, g_StoreVariable, [](Store&) {});
}

long PasteboardChangeCount(id self, SEL)
{
    const Store* store = Variable<Store>(self, g_StoreVariable);
    return store != nullptr ? static_cast<long>((*store)->GetChangeCount()) : 0;
}

Class BuildPasteboardClass()
{
    // Allocation gives null when the name is already registered; the class of that name is used
    // then.
    Class cls = objc_allocateClassPair(NativeUIRootClass(), "NSPasteboard", 0);
    if (cls == nullptr)
        return objc_getClass("NSPasteboard");
    // The alignment is given as a power of two: 3 means 8 bytes. A variable can only be added
    // before the pair is registered.
    class_addIvar(cls, g_StoreVariable, sizeof(void*), 3, "^v");
    class_addMethod(cls, Sel("dealloc"), AsIMP(&PasteboardDealloc), "v@:");
    class_addMethod(cls, Sel("changeCount"), AsIMP(&PasteboardChangeCount), "q@:");
    objc_registerClassPair(cls);
    return cls;
}

PasteboardItemState* PasteboardItemOf(id item)
{
    return StateOf<PasteboardItemState>(item, NativeUIPasteboardItemClass(), g_PasteboardItemVariable);
}

void PasteboardItemDealloc(id self, SEL)
{
    DeallocWithState<PasteboardItemState>(self, g_PasteboardItemVariable,
                                          [](PasteboardItemState& state) { Release(state.provider); });
}

BOOL ItemSetDataProvider(id self, SEL, id provider, const char* const* types)
{
    // Nothing changes unless the item, the provider and the list are all present. A further call
    // replaces the provider but adds to the types.
    PasteboardItemState* state = PasteboardItemOf(self);
    if (state == nullptr || provider == nullptr || types == nullptr)
        return NO;
    // Retained before the old one is released, so that setting the same provider again cannot free
    // it in between.
    objc_msgSend(provider, Sel("retain"));
    objc_msgSend(state->provider, Sel("release"));
    state->provider = provider;
    for (const char* const* type = types; *type != nullptr; ++type)
        state->types.emplace_back(*type);
    return YES;
}

Class BuildPasteboardItemClass()
{
    NativeUIDeclareProtocol("NSPasteboardItemDataProvider");
    NativeUIDeclareProtocol("NSPasteboardWriting");
    Class cls = objc_allocateClassPair(NativeUIRootClass(), "NSPasteboardItem", 0);
    if (cls == nullptr)
        return objc_getClass("NSPasteboardItem");
    class_addIvar(cls, g_PasteboardItemVariable, sizeof(void*), 3, "^v");
    class_addMethod(cls, Sel("dealloc"), AsIMP(&PasteboardItemDealloc), "v@:");
    class_addMethod(cls, Sel("setDataProvider:forTypes:"), AsIMP(&ItemSetDataProvider), "c@:@^*");
    objc_registerClassPair(cls);
    return cls;
}

// Keeps the item and its provider while the pasteboard holds the types, and tells the
// provider when the last of them goes. The store is not kept: it holds the lease.
class CItemLease
{
public:
    CItemLease(id item, id provider, const Store& store) : m_Item(item), m_Provider(provider), m_Store(store)
    {
        objc_msgSend(m_Item, Sel("retain"));
        objc_msgSend(m_Provider, Sel("retain"));
    }
    // If the store is already gone, the lock gives null and the provider is told with a null
    // pasteboard. The provider and the item are released only after the message, since both must
    // live through it.
    ~CItemLease()
    {
        id pasteboard = NativeUICreatePasteboard(m_Store.lock());
        objc_msgSend<void, id>(m_Provider, Sel("pasteboardFinishedWithDataProvider:"), pasteboard);
        objc_msgSend(pasteboard, Sel("release"));
        objc_msgSend(m_Provider, Sel("release"));
        objc_msgSend(m_Item, Sel("release"));
    }
    CItemLease(const CItemLease&) = delete;
    CItemLease& operator=(const CItemLease&) = delete;

    // Asks the provider, which stores the bytes on the pasteboard; those are handed back.
    bool Provide(const std::string& type, Corvel::Platform::CPasteboard::Bytes& bytes) const
    {
        // The strong reference keeps the store alive while the provider runs.
        const Store store = m_Store.lock();
        if (store == nullptr)
            return false;
        // Drag and drop has one shared object, so the provider sees that same object; another
        // store gets a temporary one.
        id pasteboard = store == Corvel::Platform::CPasteboard::GetDragging() ? NativeUIDraggingPasteboard()
                                                                              : NativeUICreatePasteboard(store);
        objc_msgSend<void, id, id, const char*>(m_Provider, Sel("pasteboard:item:provideDataForType:"), pasteboard,
                                                m_Item, type.c_str());
        // Only the temporary object is released; the shared one must outlive this call.
        if (pasteboard != NativeUIDraggingPasteboard())
            objc_msgSend(pasteboard, Sel("release"));
        // The provider returns nothing itself. If it stored no bytes for this type, the request
        // fails.
        const std::shared_ptr<const Corvel::Platform::CPasteboard::Bytes> stored = store->GetStoredData(type);
        if (stored == nullptr)
            return false;
        bytes = *stored;
        return true;
    }

private:
    id m_Item;
    id m_Provider;
    std::weak_ptr<Corvel::Platform::CPasteboard> m_Store;
};

} // namespace

Class NativeUIPasteboardClass()
{
    static const Class cls = BuildPasteboardClass();
    return cls;
}

id NativeUICreatePasteboard(Store store)
{
    if (store == nullptr)
        return nullptr;
    // The object holds its store by pointer, so the shared_ptr itself lives on the heap until
    // dealloc. The nothrow form turns a failed allocation into a null result.
    auto* held = new (std::nothrow) Store(std::move(store));
    if (held == nullptr)
        return nullptr;
    id pasteboard = class_createInstance(NativeUIPasteboardClass(), 0);
    object_setInstanceVariable(pasteboard, g_StoreVariable, held);
    return pasteboard;
}

id NativeUIDraggingPasteboard()
{
    static const id pasteboard = NativeUICreatePasteboard(Corvel::Platform::CPasteboard::GetDragging());
    return pasteboard;
}

Store NativeUIPasteboardStore(id pasteboard)
{
    // The class is checked first, since the variable may be read as a Store only on a pasteboard
    // object.
    if (!IsKind(pasteboard, NativeUIPasteboardClass()))
        return nullptr;
    const Store* store = Variable<Store>(pasteboard, g_StoreVariable);
    return store != nullptr ? *store : nullptr;
}

Class NativeUIPasteboardItemClass()
{
    static const Class cls = BuildPasteboardItemClass();
    return cls;
}

id NativeUICreatePasteboardItem() { return class_createInstance(NativeUIPasteboardItemClass(), 0); }

std::vector<std::string> NativeUIPasteboardItemTypes(id item)
{
    const PasteboardItemState* state = PasteboardItemOf(item);
    return state != nullptr ? state->types : std::vector<std::string>();
}

// The provider is not retained for the caller; it is the item's own reference.
id NativeUIPasteboardItemDataProvider(id item)
{
    const PasteboardItemState* state = PasteboardItemOf(item);
    return state != nullptr ? state->provider : nullptr;
}

bool NativeUIWriteItemToPasteboard(id item, id pasteboard)
{
    const PasteboardItemState* state = PasteboardItemOf(item);
    const Store store = NativeUIPasteboardStore(pasteboard);
    if (state == nullptr || state->provider == nullptr || store == nullptr)
        return false;
    try {
        // One lease serves all the types. With two types, the provider hears that it is finished
        // once, after both callbacks are gone. An item without types drops the lease at the end of
        // this block, so its provider is told at once.
        const auto lease = std::make_shared<CItemLease>(item, state->provider, store);
        for (const std::string& type : state->types)
            store->AddLazyType(type, [lease](const std::string& asked, Corvel::Platform::CPasteboard::Bytes& bytes) {
                return lease->Provide(asked, bytes);
            });
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace NativeUI
