#include "Platform/VST3/CHostApplication.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/VST3/CHostMessage.h"
#include "Platform/VST3/VST3Controller.h"
#include "Platform/VST3/VST3Text.h"

namespace VST3
{
namespace
{

void ToTUID(const Iid& id, TUID out)
{
    id.CopyTo(out);
}

TEST(CHostApplication, AnswersItsOwnInterfacesOnly)
{
    CHostApplication host;
    struct Case
    {
        const char* name;
        Iid iid;
        bool answers;
    };
    const Case cases[] = {
        {"FUnknown", FUnknown::iid, true},
        {"IHostApplication", IHostApplication::iid, true},
        {"IBStream", IBStream::iid, false},
        {"IMessage", IMessage::iid, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        void* obj = &host;
        const tresult result = host.queryInterface(c.iid.bytes, &obj);
        if (c.answers)
        {
            EXPECT_EQ(result, kResultOk);
            EXPECT_EQ(obj, static_cast<IHostApplication*>(&host));
            EXPECT_EQ(host.GetExtraReferences(), 1u);
            host.release();
        }
        else
        {
            EXPECT_EQ(result, kNoInterface);
            EXPECT_EQ(obj, nullptr);
        }
        EXPECT_EQ(host.GetExtraReferences(), 0u);
    }
    EXPECT_EQ(host.queryInterface(FUnknown::iid.bytes, nullptr), kInvalidArgument);
}

TEST(CHostApplication, TheBaseNameIsEmptyAndOverridable)
{
    struct CNamedHost : CHostApplication
    {
        tresult getName(String128 name) override { return CopyToString128("Named", name) ? kResultOk : kResultFalse; }
    };
    String128 name;
    std::memset(name, 0x55, sizeof name);
    CHostApplication plain;
    ASSERT_EQ(plain.getName(name), kResultOk);
    EXPECT_EQ(ToUTF8(name), "");

    CNamedHost named;
    IHostApplication* asInterface = &named;
    ASSERT_EQ(asInterface->getName(name), kResultOk);
    EXPECT_EQ(ToUTF8(name), "Named");
}

TEST(CHostApplication, CreatesMessagesAndAttributeListsOnly)
{
    CHostApplication host;
    const Iid unknownClass(0x12345678, 0x9ABCDEF0, 0x0FEDCBA9, 0x87654321);
    struct Case
    {
        const char* name;
        Iid cid;
        Iid iid;
        tresult expected;
        const Iid* answered; // the interface the new object must answer
    };
    const Case cases[] = {
        {"message", IMessage::iid, IMessage::iid, kResultOk, &IMessage::iid},
        {"message as FUnknown", IMessage::iid, FUnknown::iid, kResultOk, &IMessage::iid},
        {"attribute list", IAttributeList::iid, IAttributeList::iid, kResultOk, &IAttributeList::iid},
        {"attribute list as FUnknown", IAttributeList::iid, FUnknown::iid, kResultOk, &IAttributeList::iid},
        {"message as attribute list", IMessage::iid, IAttributeList::iid, kNoInterface, nullptr},
        {"attribute list as message", IAttributeList::iid, IMessage::iid, kNoInterface, nullptr},
        {"unknown class", unknownClass, FUnknown::iid, kResultFalse, nullptr},
        {"host application class", IHostApplication::iid, IHostApplication::iid, kResultFalse, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TUID cid;
        TUID iid;
        ToTUID(c.cid, cid);
        ToTUID(c.iid, iid);
        void* obj = &host;
        EXPECT_EQ(host.createInstance(cid, iid, &obj), c.expected);
        if (c.answered == nullptr)
        {
            EXPECT_EQ(obj, nullptr);
            continue;
        }
        ASSERT_NE(obj, nullptr);
        auto* object = static_cast<FUnknown*>(obj);
        void* asked = nullptr;
        ASSERT_EQ(object->queryInterface(c.answered->bytes, &asked), kResultOk);
        EXPECT_EQ(asked, obj);
        // Created with one reference, plus the one just asked for: the last release frees it.
        EXPECT_EQ(object->release(), 1u);
        EXPECT_EQ(object->release(), 0u);
    }
    TUID cid;
    ToTUID(IMessage::iid, cid);
    EXPECT_EQ(host.createInstance(cid, cid, nullptr), kInvalidArgument);
    EXPECT_EQ(host.GetExtraReferences(), 0u);
}

TEST(CHostMessage, KeepsItsOwnCopyOfTheIdAndOneAttributeList)
{
    CHostApplication host;
    TUID cid;
    ToTUID(IMessage::iid, cid);
    void* obj = nullptr;
    ASSERT_EQ(host.createInstance(cid, cid, &obj), kResultOk);
    auto* message = static_cast<IMessage*>(obj);

    EXPECT_EQ(message->getMessageID(), nullptr);
    std::string id = "Levels";
    message->setMessageID(id.c_str());
    id.assign("Changed and longer than before");
    ASSERT_NE(message->getMessageID(), nullptr);
    EXPECT_STREQ(message->getMessageID(), "Levels");
    message->setMessageID(nullptr);
    EXPECT_EQ(message->getMessageID(), nullptr);

    IAttributeList* attributes = message->getAttributes();
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(message->getAttributes(), attributes);
    ASSERT_EQ(attributes->setInt("peak", 42), kResultOk);
    int64 value = 0;
    ASSERT_EQ(message->getAttributes()->getInt("peak", value), kResultOk);
    EXPECT_EQ(value, 42);

    // A receiver may keep the list beyond the message: it lives until its own last release.
    attributes->addRef();
    EXPECT_EQ(message->release(), 0u);
    value = 0;
    EXPECT_EQ(attributes->getInt("peak", value), kResultOk);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(attributes->release(), 0u);
}

} // namespace
} // namespace VST3
