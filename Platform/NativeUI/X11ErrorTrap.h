#pragma once
// Requests on windows that may be gone (other programs' windows, a host's window and what
// we made inside it): Xlib's error handler is process-wide and a host's may end the
// process, so such errors are caught on our connection only, for the length of the trap,
// and any other connection's go to the handler that was set before.
#include <X11/Xlib.h>

namespace Corvel::Platform {

class CX11ErrorTrap
{
public:
    explicit CX11ErrorTrap(Display* display) : m_Display(display)
    {
        XSync(display, False);
        // Inside another trap of the connection the outer one keeps the handler.
        m_Nested = s_Trapped == display;
        if (m_Nested)
            return;
        s_Trapped = display;
        s_Failed = false;
        m_Previous = XSetErrorHandler(&Handle);
        s_Previous = m_Previous;
    }
    ~CX11ErrorTrap() { End(); }
    CX11ErrorTrap(const CX11ErrorTrap&) = delete;
    CX11ErrorTrap& operator=(const CX11ErrorTrap&) = delete;

    // True when no request since the start failed.
    bool End()
    {
        if (m_Display != nullptr) {
            XSync(m_Display, False);
            if (!m_Nested) {
                XSetErrorHandler(m_Previous);
                s_Trapped = nullptr;
            }
            m_Display = nullptr;
        }
        return !s_Failed;
    }

private:
    static int Handle(Display* display, XErrorEvent* error)
    {
        if (display == s_Trapped) {
            s_Failed = true;
            return 0;
        }
        return s_Previous != nullptr ? s_Previous(display, error) : 0;
    }

    Display* m_Display;
    bool m_Nested = false;
    XErrorHandler m_Previous = nullptr;
    static inline Display* s_Trapped = nullptr;
    static inline bool s_Failed = false;
    static inline XErrorHandler s_Previous = nullptr;
};

} // namespace Corvel::Platform
