#pragma once
// An elements fixture whose skin root reads the root attributes and finishes the skin,
// so that the model is built and linked at the end tag: collections get their first
// counts and link-time commands run.

#include "Tests/AppEngine/SkinUI/ElementsFixture.h"

namespace Corvel::Test
{

class CLinkedElementsFixture : public CElementsFixture
{
protected:
    void SetUp() override
    {
        CElementsFixture::SetUp();
        parser.RegisterElementStart("SKIN", new AppEngine::Test::CLambdaStart([this](const Containers::IConstNamedAttributes& a) {
                                        return handler.ReadSkinRootAttributes(a);
                                    }));
        parser.RegisterElementEnd("SKIN", new AppEngine::Test::CLambdaEnd([this] { return handler.FinishSkin(); }));
    }
};

} // namespace Corvel::Test
