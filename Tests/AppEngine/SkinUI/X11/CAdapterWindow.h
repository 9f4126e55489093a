#pragma once
// A titled window of the layer whose content is a light-widget adapter over a given root,
// shown and drawn once; the adapter and the window go with it. Needs the layer's display.
#include "GUI/CLightWidgetAdapter.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/AppEngine/SkinUI/X11/TitledWindow.h"

#include <cairo.h>

#include <memory>

namespace Corvel::Test {

class CAdapterWindow
{
public:
    // The top-left corner at (left, top) of the screen; the root is borrowed.
    CAdapterWindow(GUI::ILightWidget& root, Core::C2DSize size, int left = 100, int top = 100)
    {
        m_Window = NewTitledWindow(size, left, top);
        if (m_Window == nullptr)
            return;
        m_Adapter = std::make_unique<GUI::CLightWidgetAdapter>(&root, 0);
        if (!m_Adapter->IsConstructed() || !m_Adapter->Create(ContentViewOf(m_Window)))
            return;
        ShowTitledWindow(m_Window);
        m_Ready = true;
    }
    ~CAdapterWindow()
    {
        m_Adapter.reset();
        if (m_Window != nullptr)
            NativeUI::objc_msgSend(m_Window, NativeUI::sel_registerName("release"));
    }
    CAdapterWindow(const CAdapterWindow&) = delete;
    CAdapterWindow& operator=(const CAdapterWindow&) = delete;

    bool IsReady() const { return m_Ready; }
    // The window's picture as the layer drew it last.
    cairo_surface_t* Backing() const { return NativeUI::NativeUIWindowBacking(m_Window); }

private:
    NativeUI::id m_Window = nullptr;
    std::unique_ptr<GUI::CLightWidgetAdapter> m_Adapter;
    bool m_Ready = false;
};

} // namespace Corvel::Test
