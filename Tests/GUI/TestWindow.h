#pragma once
// A window root with the native class's operations reduced to what the tests need: it
// takes a native window the test made and holds its content widget as the native class
// does.
#include "GUI/CWindowRoot.h"

namespace Corvel::Test {

class CTestWindow : public GUI::CWindowRoot
{
public:
    // Takes the window as if the native class had made it (not retained).
    void Attach(void* window) { m_NativeObject = window; }

    GUI::IWidget* GetContentWidget() override { return m_ContentWidget.Get(); }
    void SetContentWidget(GUI::IWidget* widget, bool owned) override { HoldContentWidget(widget, owned); }
    void HandleNativeEvent(GUI::INativeEvent*) override {}
};

} // namespace Corvel::Test
