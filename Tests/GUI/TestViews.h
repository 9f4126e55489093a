#pragma once
// Views a test makes, released with it, and the few calls the tests make on views.
#include <vector>

#include "Platform/NativeUI/NativeView.h"

namespace Corvel::Test {

inline CGRect Rect(double x, double y, double w, double h) { return CGRect{{x, y}, {w, h}}; }
inline CGRect FrameOf(NativeUI::id view)
{
    return NativeUI::objc_msgSend<CGRect>(view, NativeUI::sel_registerName("frame"));
}
inline void AddSubview(NativeUI::id parent, NativeUI::id child)
{
    NativeUI::objc_msgSend<void, NativeUI::id>(parent, NativeUI::sel_registerName("addSubview:"), child);
}

class CViews
{
public:
    CViews() = default;
    CViews(const CViews&) = delete;
    CViews& operator=(const CViews&) = delete;
    ~CViews()
    {
        for (NativeUI::id view : m_Views)
            NativeUI::objc_msgSend(view, NativeUI::sel_registerName("release"));
    }
    NativeUI::id Make(NativeUI::Class cls, const CGRect& frame)
    {
        NativeUI::id view = NativeUI::objc_msgSend<NativeUI::id, CGRect>(
            NativeUI::objc_alloc(cls), NativeUI::sel_registerName("initWithFrame:"), frame);
        m_Views.push_back(view);
        return view;
    }
    NativeUI::id Make(const CGRect& frame) { return Make(NativeUI::NativeUIViewClass(), frame); }

private:
    std::vector<NativeUI::id> m_Views;
};

} // namespace Corvel::Test
