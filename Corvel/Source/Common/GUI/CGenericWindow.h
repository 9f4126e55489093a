#pragma once
#include <cstdint>

#include "GUI/CWindow.h"

namespace Corvel::GUI {

// A top-level window whose look comes from style flags (CWindow's creation flags: close 0x1,
// minimise 0x2, resizable 0x4 or 0x80, title bar 0x20, utility panel 0x40), read when the
// native window is made.
class CGenericWindow : public CWindow
{
public:
    void SetStyle(std::uint32_t style) { m_Style = style; }
    std::uint32_t GetStyle() const { return m_Style; }

    // False when no native window was made.
    bool CreateWithNativeParent(void* parentWindow) override { return CreateWithFlags(parentWindow, m_Style); }
    bool CreateChild(void* parentWindow) { return CreateWithNativeParent(parentWindow); }

private:
    std::uint32_t m_Style = 0;
};

} // namespace Corvel::GUI
