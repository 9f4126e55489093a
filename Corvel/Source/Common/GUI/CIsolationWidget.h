#pragma once
#include "GUI/CWidget.h"

namespace Corvel::GUI {

// A plain native view of our own inside a host's view: the editor's views live in it, so
// the host's view keeps only this one child. Main thread only.
class CIsolationWidget : public CWidget
{
public:
    // Makes the view inside the given native view; true when it exists afterwards.
    bool CreateInParentView(void* parentView) { return Create(parentView); }
    bool CreateInWidget(IWidget* parent) override { return CreateViewInWidget(parent); }
};

} // namespace Corvel::GUI
