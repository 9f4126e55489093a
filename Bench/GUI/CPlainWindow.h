#pragma once
// A window of a benchmark's yardstick: an X window of the layer's kind of visual (32 bits
// where the server has one) on a connection of the yardstick's own, with a cairo-xlib
// surface over it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

namespace Corvel::Bench {

struct CPlainWindow
{
    CPlainWindow(Display* display, int width, int height, int x = 0, int y = 0) : m_Display(display)
    {
        const int screen = DefaultScreen(display);
        XVisualInfo info{};
        Visual* visual = DefaultVisual(display, screen);
        int depth = DefaultDepth(display, screen);
        XSetWindowAttributes attributes{};
        unsigned long mask = CWBackPixel | CWBorderPixel;
        if (XMatchVisualInfo(display, screen, 32, TrueColor, &info)) {
            visual = info.visual;
            depth = 32;
            m_Colormap = XCreateColormap(display, RootWindow(display, screen), visual, AllocNone);
            attributes.colormap = m_Colormap;
            mask |= CWColormap;
        }
        m_Window = XCreateWindow(display, RootWindow(display, screen), x, y, width, height, 0, depth, InputOutput,
                                 visual, mask, &attributes);
        XMapWindow(display, m_Window);
        XSync(display, False);
        m_Surface = cairo_xlib_surface_create(display, m_Window, visual, width, height);
    }
    ~CPlainWindow()
    {
        cairo_surface_destroy(m_Surface);
        XDestroyWindow(m_Display, m_Window);
        // The window does not own the colormap it was made with.
        if (m_Colormap != 0)
            XFreeColormap(m_Display, m_Colormap);
        XSync(m_Display, False);
    }
    CPlainWindow(const CPlainWindow&) = delete;
    CPlainWindow& operator=(const CPlainWindow&) = delete;

    Display* m_Display;
    Window m_Window = 0;
    Colormap m_Colormap = 0;
    cairo_surface_t* m_Surface = nullptr;
};

} // namespace Corvel::Bench
