#pragma once
// A handler over real skin data, parser and resources that builds skin markup into a
// root light widget and a root column, as a collection item builds into its base state;
// the helpers find what the markup built.

#include "AppEngine/FindTypedObject.h"
#include "AppEngine/IConstAppObjectsDictionary.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/SkinUI/CGUISkinData.h"
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "Core/CMemMessageLog.h"
#include "Core/TIArgReturnCommand.h"
#include "GUI/CGraphicsLightWidget.h"
#include "GUI/CResourcesManager.h"
#include "GUI/ILightWidgetIterator.h"
#include "Graphics/CColorDrawer.h"
#include "Layout/CGroupLayoutCell.h"
#include "Layout/ELayoutType.h"
#include "Tests/GUI/TestPictures.h"

#include <gtest/gtest.h>

#include <functional>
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

// Base is the test's own fixture (an X server of its own, for instance); the root is a
// white rectangle of 400 x 200.
template <class Base>
class TElementsFixture : public Base
{
protected:
    using Attributes = Containers::IConstNamedAttributes;

    void SetUp() override
    {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        root.SetSize(Core::C2DSize(400, 200));
        ASSERT_TRUE(handler.Init(&log, &parser, &skin, &resources, nullptr));
        ASSERT_TRUE(handler.RegisterElements());
        parser.RegisterElementStart("SKIN", new CStart([](const Attributes&) { return true; }));
        parser.RegisterElementEnd("SKIN", new CEnd([] { return true; }));
        AppEngine::CSkinUIElementsHandler::CHandlerState state;
        state.cell = &column;
        state.explicitContext.lightWidget = &root;
        handler.RestoreState(state);
    }

    void TearDown() override
    {
        skin.Clear();
        Base::TearDown();
    }

    // Builds the markup inside "SKIN"; false when an element failed.
    // Files are named relative to the tests' picture folder.
    bool Build(const std::string& markup)
    {
        parser.SetRootPath(PicturePath("").c_str());
        return parser.ParseString(("<SKIN>" + markup + "</SKIN>").c_str());
    }

    void Require(const char* name) { skin.GetModel().GetRequiredObjects()->Require(name); }

    template <class Kind>
    Kind* Find(const char* name)
    {
        const auto& dictionary = dynamic_cast<const AppEngine::IConstAppObjectsDictionary&>(skin.GetModel().GetObjects());
        return AppEngine::FindTypedObject<Kind>(dictionary, name, false);
    }

    AppEngine::LookupKinds::IParam* Param(const char* name) { return Find<AppEngine::LookupKinds::IParam>(name); }

    // The light widgets of the root, in the skin's order.
    std::vector<GUI::ILightWidget*> Widgets()
    {
        std::vector<GUI::ILightWidget*> widgets;
        std::unique_ptr<GUI::ILightWidgetIterator> it(root.CreateChildIterator());
        for (it->First(); !it->IsDone(); it->Next())
            widgets.push_back(it->Current());
        return widgets;
    }

    template <class Widget>
    Widget* WidgetAt(std::size_t index)
    {
        const std::vector<GUI::ILightWidget*> widgets = Widgets();
        return index < widgets.size() ? dynamic_cast<Widget*>(widgets[index]) : nullptr;
    }

    std::vector<std::string> Errors() const
    {
        std::vector<std::string> texts;
        for (unsigned int i = 0; i < log.Count(); ++i)
            if (log.GetMessageType(i) == 0)
                texts.emplace_back(log.GetMessageText(i));
        return texts;
    }

    // Which stacks are left over, for messages.
    std::string Depths() const
    {
        const AppEngine::CSkinUIElementsHandler::CStackDepths d = handler.GetStackDepths();
        return "containers " + std::to_string(d.containers) + " tables " + std::to_string(d.tables) + " contexts " +
               std::to_string(d.explicitContexts) + "/" + std::to_string(d.effectiveContexts) + " fonts " +
               std::to_string(d.fonts) + " escapements " + std::to_string(d.escapements) + " colours " +
               std::to_string(d.textColors);
    }

    void LayOut() { column.Layout(Layout::CLayoutOrigin(0, 0)); }

    CListedColumn column;
    GUI::LightWidgets::CGraphicsLightWidget root{new Graphics::CColorDrawer(Core::CColor(255, 255, 255), false), 1};
    GUI::CResourcesManager resources;
    CoreUtilities::CMemMessageLog log;
    AppEngine::CGUISkinData skin{nullptr, nullptr, nullptr, nullptr, &log};
    AppEngine::CSkinParser parser{&log};
    AppEngine::CSkinUIElementsHandler handler;
    // What the last element made, as the base level sees it.
    GUI::IWidget* LastWidget() const { return handler.GetEffectiveContext().widget; }

    // The build left only the base state's own context behind.
    static constexpr const char* kBalanced = "containers 0 tables 0 contexts 0/1 fonts 0 escapements 0 colours 0";

private:
    class CStart : public AppEngine::CSkinParser::StartCommand
    {
    public:
        explicit CStart(std::function<bool(const Attributes&)> body) : m_Body(std::move(body)) {}
        bool Execute(const Attributes& attributes) override { return m_Body(attributes); }

    private:
        std::function<bool(const Attributes&)> m_Body;
    };
    class CEnd : public AppEngine::CSkinParser::EndCommand
    {
    public:
        explicit CEnd(std::function<bool()> body) : m_Body(std::move(body)) {}
        bool Execute() override { return m_Body(); }

    private:
        std::function<bool()> m_Body;
    };
};

using CElementsFixture = TElementsFixture<::testing::Test>;

} // namespace Corvel::Test
