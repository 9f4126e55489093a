/*
 * Wraps a native scroll view and makes the content widget's view its document view. CreateInWidget
 * swaps in a flipped clip view, then applies the line steps and content set earlier; later changes
 * go straight to the view. Messages sent before creation go to nil, which ignores them, so only
 * settings also kept in a member survive until then.
 */
#include "GUI/CScrollablePane.h"

#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeScrollView.h"

namespace Corvel::GUI::Widgets {

using namespace NativeUI;

namespace {

using NativeUI::Detail::Sel;
} // namespace

CScrollablePane::CScrollablePane() : CMouseTarget(&m_MouseTarget), CKeyboardTarget(&m_KeyboardTarget) {}

CScrollablePane::~CScrollablePane()
{
    // The document view goes before an owned content widget lets go of it.
    objc_msgSend<void, id>(static_cast<id>(m_NativeObject), Sel("setDocumentView:"), nullptr);
    m_Content.Release();
}

bool CScrollablePane::CreateInWidget(IWidget* parent)
{
    if (parent == nullptr || !CreateNative(parent->GetNativeObject(), NativeUIScrollViewClass(), "CScrollablePane"))
        return false;
    id scrollView = static_cast<id>(m_NativeObject);
    id document = objc_msgSend<id>(scrollView, Sel("documentView"));
    // The scroll view may hold the only reference, and changing its clip view can drop the
    // document; this one lasts until the document is set again below.
    objc_msgSend(document, Sel("retain"));
    // A flipped clip view lays the content out from its top.
    id oldClip = objc_msgSend<id>(scrollView, Sel("contentView"));
    const CGRect frame = objc_msgSend<CGRect>(oldClip, Sel("frame"));
    // The subclass is made from the clip view's actual class, so the new one keeps its behaviour.
    // Without a subclass the old clip view stays.
    if (Class flipped = Private::OSXGetFlippedSubclass(object_getClass(oldClip))) {
        id clip = objc_msgSend<id, CGRect>(objc_alloc(flipped), Sel("initWithFrame:"), frame);
        objc_msgSend<void, id>(scrollView, Sel("setContentView:"), clip);
        objc_msgSend(clip, Sel("release"));
    }
    objc_msgSend<void, id>(scrollView, Sel("setDocumentView:"), document);
    objc_msgSend(document, Sel("release"));
    objc_msgSend<void, BOOL>(scrollView, Sel("setAutohidesScrollers:"), YES);
    // Each setter both keeps the step and sends it. A step of 20 set before creation, for example,
    // was only kept, and reaches the view here.
    SetVerticalLineScroll(m_VerticalLineScroll);
    SetHorizontalLineScroll(m_HorizontalLineScroll);
    // Content set before the view existed shows now.
    if (m_Content.Get() != nullptr && m_Content.Get()->GetNativeObject() != nullptr)
        ShowContent();
    return true;
}

void CScrollablePane::SetContent(IWidget* content, bool owned)
{
    if (content == m_Content.Get()) {
        // Setting the same widget again must not delete it, so only the ownership changes. Passing
        // false for an owned content leaves it to the caller.
        m_Content.SetOwned(owned ? 1 : 0);
    } else {
        // Out of the scroll view before an owned previous content is deleted.
        objc_msgSend<void, id>(static_cast<id>(m_NativeObject), Sel("setDocumentView:"), nullptr);
        m_Content.Set(content, owned ? 1 : 0);
    }
    ShowContent();
}

void CScrollablePane::ShowContent()
{
    id scrollView = static_cast<id>(m_NativeObject);
    if (scrollView == nullptr)
        return;
    IWidget* content = m_Content.Get();
    // Content whose native view does not exist yet empties the pane; calling SetContent with it
    // again once that view is made shows it.
    objc_msgSend<void, id>(scrollView, Sel("setDocumentView:"),
                           content != nullptr ? static_cast<id>(content->GetNativeObject()) : nullptr);
}

void CScrollablePane::SetVerticalLineScroll(int step)
{
    m_VerticalLineScroll = step;
    objc_msgSend<void, double>(static_cast<id>(m_NativeObject), Sel("setVerticalLineScroll:"), step);
}

void CScrollablePane::SetHorizontalLineScroll(int step)
{
    m_HorizontalLineScroll = step;
    objc_msgSend<void, double>(static_cast<id>(m_NativeObject), Sel("setHorizontalLineScroll:"), step);
}

void CScrollablePane::SetHasVerticalScroller(bool has)
{
    objc_msgSend<void, BOOL>(static_cast<id>(m_NativeObject), Sel("setHasVerticalScroller:"), has ? YES : NO);
}

void CScrollablePane::SetHasHorizontalScroller(bool has)
{
    objc_msgSend<void, BOOL>(static_cast<id>(m_NativeObject), Sel("setHasHorizontalScroller:"), has ? YES : NO);
}

} // namespace Corvel::GUI::Widgets
