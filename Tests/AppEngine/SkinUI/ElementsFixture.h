#pragma once
// A skin build as a test fixture, with the helpers that find what the markup built.

#include "AppEngine/FindTypedObject.h"
#include "AppEngine/IConstAppObjectsDictionary.h"
#include "Tests/AppEngine/SkinUI/CSkinBuild.h"
#include "Tests/GUI/TestPictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvel::Test
{

// Base is the test's own fixture (an X server of its own, for instance).
template <class Base>
class TElementsFixture : public Base, protected CSkinBuild
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        ASSERT_TRUE(ready);
    }

    void TearDown() override
    {
        skin.Clear();
        Base::TearDown();
    }

    // Files are named relative to the tests' picture folder.
    bool Build(const std::string& markup) { return CSkinBuild::Build(markup, PicturePath("")); }

    void Require(const char* name) { skin.GetModel().GetRequiredObjects()->Require(name); }

    template <class Kind>
    Kind* Find(const char* name)
    {
        const auto& dictionary = dynamic_cast<const AppEngine::IConstAppObjectsDictionary&>(skin.GetModel().GetObjects());
        return AppEngine::FindTypedObject<Kind>(dictionary, name, false);
    }

    AppEngine::LookupKinds::IParam* Param(const char* name) { return Find<AppEngine::LookupKinds::IParam>(name); }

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

    // What the last element made, as the base level sees it.
    GUI::IWidget* LastWidget() const { return handler.GetEffectiveContext().widget; }

    // The build left only the base state's own context behind.
    static constexpr const char* kBalanced = "containers 0 tables 0 contexts 0/1 fonts 0 escapements 0 colours 0";
};

using CElementsFixture = TElementsFixture<::testing::Test>;

} // namespace Corvel::Test
