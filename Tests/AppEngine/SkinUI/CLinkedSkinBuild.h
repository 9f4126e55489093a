#pragma once
// A skin build that reads the root attributes and finishes the skin after the markup, as
// a loaded skin is built and linked: persistent objects are known and scripts compiled.
// One per case, for tables of skins.

#include "AppEngine/FindTypedObject.h"
#include "AppEngine/IConstAppObjectsDictionary.h"
#include "Core/CNamedAttributes.h"
#include "Tests/AppEngine/SkinUI/CSkinBuild.h"
#include "Tests/GUI/TestPictures.h"

#include <string>
#include <vector>

namespace Corvel::Test
{

struct CLinkedSkinBuild : CSkinBuild
{
    // True when the markup built and the skin linked; laid out either way.
    bool Load(const std::string& markup)
    {
        const bool built = Build(markup, PicturePath(""));
        Containers::CNamedAttributes none;
        const bool linked = handler.ReadSkinRootAttributes(none) && handler.FinishSkin();
        LayOut();
        return built && linked;
    }
    void Require(const char* name) { skin.GetModel().GetRequiredObjects()->Require(name); }
    template <class Kind> Kind* Find(const char* name)
    {
        const auto& dictionary =
            dynamic_cast<const AppEngine::IConstAppObjectsDictionary&>(skin.GetModel().GetObjects());
        return AppEngine::FindTypedObject<Kind>(dictionary, name, false);
    }
    AppEngine::LookupKinds::IParam* Param(const char* name) { return Find<AppEngine::LookupKinds::IParam>(name); }
    // The texts of the log's messages of one type: 0 errors, 1 warnings, 2 information.
    std::vector<std::string> Messages(int type) const
    {
        std::vector<std::string> texts;
        for (unsigned int i = 0; i < log.Count(); ++i)
            if (log.GetMessageType(i) == type)
                texts.emplace_back(log.GetMessageText(i));
        return texts;
    }
};

} // namespace Corvel::Test
