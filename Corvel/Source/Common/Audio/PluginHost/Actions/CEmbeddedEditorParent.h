#pragma once

#include "Core/C2DSize.h"

namespace Corvel::Audio::PluginHost {

// An X window of the screen's default visual at the top left of one of our windows, the parent
// of a hosted module's editor. The modules' toolkits make their windows in the default visual
// with the parent's border, which our windows' 32-bit visual refuses with an X error that ends
// the process. Main thread only; never raises an X error, also when our window went first.
class CEmbeddedEditorParent
{
public:
    CEmbeddedEditorParent() = default;
    ~CEmbeddedEditorParent();
    CEmbeddedEditorParent(const CEmbeddedEditorParent&) = delete;
    CEmbeddedEditorParent& operator=(const CEmbeddedEditorParent&) = delete;

    // Makes and maps the window inside the X window (destroying an earlier one); 0 without a
    // display or when it could not be made.
    unsigned long Create(unsigned long parentXID, const Core::C2DSize& size);
    void Resize(const Core::C2DSize& size);
    void Destroy();

    unsigned long GetXID() const { return m_XID; }

private:
    unsigned long m_XID = 0;
};

} // namespace Corvel::Audio::PluginHost
