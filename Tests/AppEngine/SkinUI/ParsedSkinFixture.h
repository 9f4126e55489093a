#pragma once
// A skin parsed into the attributes fixture's light widget: the SKIN element reads the
// root attributes and finishes the skin, and every object the skin could name is
// required, as a load without pre-parse does.
#include "AppEngine/CSkinParser.h"
#include "GUI/ILightWidgetIterator.h"
#include "Tests/AppEngine/SkinUI/AttributesFixture.h"
#include "Tests/AppEngine/SkinUI/ParserLambdaCommands.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Corvel::Test
{

struct SParsedSkin : SAttributesFixture
{
    using Attributes = Containers::IConstNamedAttributes;

    using CStart = CParserStart;
    using CEnd = CParserEnd;

    explicit SParsedSkin(double containerScale = 1.0) : SAttributesFixture(containerScale)
    {
        parser.RegisterElementStart("SKIN",
                                    new CStart([this](const Attributes& a) { return handler.ReadSkinRootAttributes(a); }));
        parser.RegisterElementEnd("SKIN", new CEnd([this] { return handler.FinishSkin(); }));
        Require({"*"});
    }

    // The model's elements stand in the skin itself: a MODEL element would build the
    // model once more at its end.
    bool Load(const std::string& elements) { return parser.ParseString(("<SKIN>" + elements + "</SKIN>").c_str()); }

    // The last light widget the skin placed in the root, as the type asked for.
    template <class Widget> Widget* Last()
    {
        std::unique_ptr<GUI::ILightWidgetIterator> iterator(root.CreateChildIterator());
        GUI::ILightWidget* last = nullptr;
        for (iterator->First(); !iterator->IsDone(); iterator->Next())
            last = iterator->Current();
        return dynamic_cast<Widget*>(last);
    }
};

} // namespace Corvel::Test
