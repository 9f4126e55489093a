#pragma once
#include "GUI/CWidgetBase.h"
#include "GUI/IObjectAdapter.h"

namespace Corvel::GUI {

// A widget around a view somebody else made (a host's view, a window's content view): the
// view's class is swapped for a run-time subclass of its own so that its calls reach the
// adapter, and given back when the adapter lets go. Lives as long as its view; users of
// GetWidgetForView never delete one.
class CWidgetAdapter : public CWidgetBase, public IObjectAdapter
{
public:
    // Stays without a view when the view already has a widget.
    explicit CWidgetAdapter(void* view);
    // Gives the view its class back first, so nothing of the adapter stays with it.
    ~CWidgetAdapter() override;

    void SetMode(int) override {}
    // The view returns to its class and leaves the map; the adapter lives on without it.
    void Detach() override;

    // The adapter of an adopted view, or null.
    static CWidgetAdapter* FindAdapterOfView(void* view);

protected:
    void OnNativeDealloc(Private::COSXNativeEvent& event) override;
};

// The view's widget, adopting the view when it has none; null for null or a non-view.
IWidget* GetWidgetForView(void* view);

// Lets the widget roots and the view utilities reach adapters and child iterators.
void InstallNativeWidgetHooks();

} // namespace Corvel::GUI
