/*
 * Checks the type names under which an object's data is offered and accepted, and when the
 * provider agrees to write to the clipboard. Provider and receiver get the same applicative type
 * and object and must report the same single name, since data stored under one name is found only
 * by asking for that name.
 */
#include "AppEngine/GUIActions/CObjectDataProvider.h"
#include "AppEngine/GUIActions/CObjectDataReceiver.h"
#include "System/CClipboard.h"
#include "Tests/AppEngine/GUIActions/GUIActionsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Corvel::AppEngine::GUIActions
{
namespace
{

using Test::SGUIActionModel;

// Takes ownership of the iterator, so callers can pass the result of GetTypes directly. A null
// iterator yields an empty list.
std::vector<std::string> TypesOf(Containers::IConstValueIterator<const char*>* iterator)
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> types(iterator);
    std::vector<std::string> names;
    if (types == nullptr)
        return names;
    for (types->First(); !types->IsEnd(); types->Next())
        names.emplace_back(types->GetCurrent());
    return names;
}

// The public types ignore the object's kind: parameter and curve share one text name. Any other
// type is put in brackets, followed by a fixed tag and the identifier of the object's kind, so
// "Preset" differs between "p" and "s". Without an object the name ends after the tag.
TEST(CObjectDataProvider, TheOneTypeNameFollowsTheApplicativeTypeAndTheObjectsKind)
{
    const std::string tag = "{A94BDC9F-2AAA-4E3B-B357-9653AF2678CC}";
    const struct
    {
        const char* applicativeType;
        const char* objectId; // null: no object
        std::string typeName;
    } cases[] = {
        {"system::text", "p", "public.utf8-plain-text"},
        {"system::text", "c", "public.utf8-plain-text"},
        {"system::filepath", "s", "public.file-url"},
        {"Preset", "p", "_FerrandAudio_-[Preset]-" + tag + "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}"},
        {"Preset", "s", "_FerrandAudio_-[Preset]-" + tag + "{30196F3F-B5D5-4571-930A-83D3F0E32D16}"},
        {"", "c", "_FerrandAudio_-[]-" + tag + "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}"},
        {"Preset", nullptr, "_FerrandAudio_-[Preset]-" + tag},
    };
    SGUIActionModel skin;
    ASSERT_TRUE(skin.Build(R"(<PARAM id="p"/><STRING id="s"/><CURVE id="c"/>)")) << skin.Log();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.applicativeType) + " " + (c.objectId != nullptr ? c.objectId : "(none)"));
        Runtime::IDynamicObject* object =
            c.objectId != nullptr ? skin.model.GetObjects().GetObject(c.objectId) : nullptr;
        // A null object is allowed only in the case that asks for one; a failed lookup would
        // otherwise test the wrong name.
        ASSERT_TRUE(c.objectId == nullptr || object != nullptr);
        CObjectDataProvider provider;
        CObjectDataReceiver receiver;
        provider.SetApplicativeType(c.applicativeType);
        receiver.SetApplicativeType(c.applicativeType);
        provider.SetObject(object);
        receiver.SetObject(object);
        EXPECT_EQ(TypesOf(provider.GetTypes()), std::vector<std::string>{c.typeName});
        EXPECT_EQ(TypesOf(receiver.GetTypes()), std::vector<std::string>{c.typeName});
    }
}

TEST(CObjectDataProvider, NothingIsWrittenWithoutAnObjectOrForAnotherType)
{
    SGUIActionModel skin;
    ASSERT_TRUE(skin.Build(R"(<PARAM id="p"/>)")) << skin.Log();
    System::CClipboard& clipboard = System::CClipboard::GetInstance();
    CObjectDataProvider provider;
    provider.SetApplicativeType("Preset");
    // The clipboard is shared across the process, so it is cleared first; otherwise an earlier
    // test's data could answer HasFormat below.
    ASSERT_TRUE(clipboard.Clear());
    EXPECT_FALSE(provider.SaveData(&clipboard, nullptr));
    provider.SetObject(skin.model.GetObjects().GetObject("p"));
    EXPECT_FALSE(provider.SaveData(&clipboard, "public.utf8-plain-text"));
    EXPECT_FALSE(clipboard.HasFormat(provider.GetTypeName()));
    // Disconnect leaves the provider as if no object had been set, so saving fails again until
    // SetObject is called.
    provider.Disconnect();
    EXPECT_FALSE(provider.SaveData(&clipboard, nullptr));
    EXPECT_FALSE(clipboard.HasFormat(provider.GetTypeName()));

    provider.SetObject(skin.model.GetObjects().GetObject("p"));
    // The successful save shows that the refusals above came from the missing object or the
    // foreign type, not from the clipboard.
    EXPECT_TRUE(provider.SaveData(&clipboard, provider.GetTypeName()));
    EXPECT_TRUE(clipboard.HasFormat(provider.GetTypeName()));
}

} // namespace
} // namespace Corvel::AppEngine::GUIActions
