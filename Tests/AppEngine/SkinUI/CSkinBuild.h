#pragma once
// A handler over real skin data, parser and resources that builds skin markup into a
// white root light widget of 400 x 200 and a root column, as a collection item builds
// into its base state. Used by the tests and the benchmarks of the skin's elements.

#include "AppEngine/CSkinParser.h"
#include "AppEngine/SkinUI/CGUISkinData.h"
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "Core/CMemMessageLog.h"
#include "GUI/CGraphicsLightWidget.h"
#include "GUI/CResourcesManager.h"
#include "GUI/ILightWidgetIterator.h"
#include "Graphics/CColorDrawer.h"
#include "Layout/CGroupLayoutCell.h"
#include "Layout/ELayoutType.h"
#include "Tests/AppEngine/SkinParserTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace Corvel::Test
{

// A root column that lists its children.
class CListedColumn : public Layout::CGroupLayoutCell
{
public:
    CListedColumn() : Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutColumn) {}
    std::vector<Layout::ILayoutCell*> Children()
    {
        std::vector<Layout::ILayoutCell*> children;
        ForEachChild([&](CLayoutElement& element) { children.push_back(element.cell); });
        return children;
    }
};

class CSkinBuild
{
public:
    CSkinBuild()
    {
        root.SetSize(Core::C2DSize(400, 200));
        ready = handler.Init(&log, &parser, &skin, &resources, nullptr) && handler.RegisterElements();
        parser.RegisterElementStart("SKIN", new AppEngine::Test::CLambdaStart([](const auto&) { return true; }));
        parser.RegisterElementEnd("SKIN", new AppEngine::Test::CLambdaEnd([] { return true; }));
        AppEngine::CSkinUIElementsHandler::CHandlerState state;
        state.cell = &column;
        state.explicitContext.lightWidget = &root;
        handler.RestoreState(state);
    }
    ~CSkinBuild() { skin.Clear(); }
    CSkinBuild(const CSkinBuild&) = delete;
    CSkinBuild& operator=(const CSkinBuild&) = delete;

    // The markup inside "SKIN", its files named relative to the folder; false when an
    // element failed.
    // As a skin's loader does, the base cell is laid out once, when the build is over.
    bool Build(const std::string& markup, const std::string& folder)
    {
        parser.SetRootPath(folder.c_str());
        column.SetLayoutEnabled(false, false);
        const bool built = parser.ParseString(("<SKIN>" + markup + "</SKIN>").c_str());
        column.SetLayoutEnabled(true, true);
        return built;
    }

    // The light widgets of the root, in the skin's order.
    std::vector<GUI::ILightWidget*> Widgets()
    {
        std::vector<GUI::ILightWidget*> widgets;
        std::unique_ptr<GUI::ILightWidgetIterator> it(root.CreateChildIterator());
        for (it->First(); !it->IsDone(); it->Next())
            widgets.push_back(it->Current());
        return widgets;
    }

    void LayOut() { column.Layout(Layout::CLayoutOrigin(0, 0)); }

    CListedColumn column;
    GUI::LightWidgets::CGraphicsLightWidget root{new Graphics::CColorDrawer(Core::CColor(255, 255, 255), false), 1};
    GUI::CResourcesManager resources;
    CoreUtilities::CMemMessageLog log;
    AppEngine::CGUISkinData skin{nullptr, nullptr, nullptr, nullptr, &log};
    AppEngine::CSkinParser parser{&log};
    AppEngine::CSkinUIElementsHandler handler;
    bool ready = false;
};

} // namespace Corvel::Test
