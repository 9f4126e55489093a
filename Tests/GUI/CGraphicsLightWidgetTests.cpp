#include <gtest/gtest.h>

#include "GUI/CGraphicsLightWidget.h"
#include "LightWidgetFakes.h"
#include "TestWidget.h"

using namespace Corvel;
using Core::C2DRectangle;
using Core::C2DSize;
using GUI::LightWidgets::CGraphicsLightWidget;
namespace CT = Corvel::Test;

namespace {

// Tells the test when it goes.
class CDyingGraphics : public CT::CCountingGraphics
{
public:
    explicit CDyingGraphics(bool& gone) : m_Gone(gone) {}
    ~CDyingGraphics() override { m_Gone = true; }

private:
    bool& m_Gone;
};

} // namespace

TEST(CGraphicsLightWidget, TheDrawableSurvivesTheWidgetUnlessItWasHandedOverOwned)
{
    struct Case
    {
        int owned;
        bool deleted;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        bool gone = false;
        auto* graphics = new CDyingGraphics(gone);
        delete new CGraphicsLightWidget(graphics, c.owned);
        EXPECT_EQ(gone, c.deleted) << "owned " << c.owned;
        if (!gone)
            delete graphics;
    }
}

TEST(CGraphicsLightWidget, TheDrawablesSizeAndRedrawsAreTheWidgets)
{
    CT::CCountingGraphics graphics(C2DSize(12, 7));
    CT::CTestWidget host;
    {
        CGraphicsLightWidget widget(&graphics, 0);
        widget.SetHost(&host, nullptr);
        EXPECT_EQ(widget.GetSize(), C2DSize(12, 7));
        widget.SetSize(C2DSize(20, 4));
        EXPECT_EQ(graphics.GetSize(), C2DSize(20, 4));
        host.invalidated.clear();
        graphics.RequestRedraw();
        EXPECT_EQ(host.invalidated, std::vector<C2DRectangle>{C2DRectangle(0, 0, 20, 4)});
        widget.SetHost(nullptr, nullptr);
    }
    host.invalidated.clear();
    graphics.RequestRedraw();
    EXPECT_TRUE(host.invalidated.empty()) << "disconnected with the widget";
}
