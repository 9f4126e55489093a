/*
 * Pins down how a product info stores its texts, answers for a missing short name, copies itself
 * and announces changes. The notification tests attach a counting listener, run setters or
 * CopyFrom, and compare running totals, so an expected number includes the calls before it.
 * Product fields such as the vendor announce on one provider, descriptor fields such as the name
 * on another.
 */
#include "Audio/DSP/CFilterProductInfo.h"

#include "Tests/Support/CCountingCommand.h"

#include <gtest/gtest.h>

namespace Corvel::Audio::DSP {
namespace {

using Test::CCountingCommand;

// Counts the notifications of a product info's provider while alive.
class CNotificationCount
{
public:
    explicit CNotificationCount(const CFilterProductInfo& info)
        : m_Provider(info.GetEventProvider())
    {
        // The listener is registered in place and the provider is kept by reference, so the
        // product info must outlive this counter.
        m_Provider.Connect(m_Listener);
    }
    // Runs before m_Listener is destroyed, so the provider is not left with a listener that is
    // gone.
    ~CNotificationCount() { m_Provider.DisconnectAll(&m_Listener); }
    int Get() const { return m_Listener.m_Count; }

private:
    Core::IEventProvider& m_Provider;
    CCountingCommand m_Listener;
};

TEST(CFilterProductInfo, StoresItsTextsAndNeverAnswersNull)
{
    const CFilterProductInfo info("Ferrand Audio", "Peak Filter", "1.1", "(c) maker", "", 13, nullptr);
    EXPECT_STREQ(info.GetVendor(), "Ferrand Audio");
    EXPECT_STREQ(info.GetName(), "Peak Filter");
    EXPECT_STREQ(info.GetVersion(), "1.1");
    EXPECT_STREQ(info.GetCopyright(), "(c) maker");
    EXPECT_EQ(info.GetCategory(), 13);
    EXPECT_EQ(info.GetMetadata(), nullptr);

    const CFilterProductInfo empty(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    for (const char* text : {empty.GetVendor(), empty.GetName(), empty.GetShortName(), empty.GetVersion(),
                             empty.GetCopyright(), empty.GetComment()})
    {
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "");
    }
    const CFilterProductInfo defaults;
    EXPECT_EQ(defaults.GetCategory(), kCategoryUnspecified);
}

TEST(CFilterProductInfo, AnEmptyShortNameFollowsTheName)
{
    CFilterProductInfo info("v", "Long Name", "1.0", "c", nullptr, 13, "");
    EXPECT_STREQ(info.GetShortName(), "Long Name");
    // The fallback isn't fixed at construction: after the rename both getters give the new name.
    info.SetName("Renamed");
    EXPECT_STREQ(info.GetShortName(), "Renamed");

    const CFilterProductInfo product("v", "Ferrand's Strumfold", "1.0", "c", nullptr, 0, "QZ Strumfold");
    EXPECT_STREQ(product.GetShortName(), "QZ Strumfold");
}

TEST(CFilterProductInfo, ACopyHoldsTheSourceNameAsItsShortName)
{
    const CFilterProductInfo source("v", "Gain", "1.0", "c", "note", 13, nullptr);
    CFilterProductInfo copy(source);
    CFilterProductInfo copied;
    copied.CopyFrom(source);
    const IConstFilterProductInfo& view = source;
    CFilterProductInfo fromInterface(view);
    // The source has no short name of its own and answers "Gain". Each way of copying stores that
    // answer, so renaming the copy no longer moves its short name, unlike the fallback in the test
    // above.
    for (CFilterProductInfo* target : {&copy, &copied, &fromInterface})
    {
        EXPECT_STREQ(target->GetComment(), "note");
        target->SetName("Changed");
        EXPECT_STREQ(target->GetShortName(), "Gain");
    }
}

TEST(CFilterProductInfo, SettersNotifyOnlyOnChange)
{
    CFilterProductInfo info("Vendor", "Name", "1.0", "c", nullptr, 13, nullptr);
    CNotificationCount notifications(info);
    info.SetVendor("Vendor");
    info.SetVersion("1.0");
    info.SetCopyright("c");
    info.SetCategory(13);
    EXPECT_EQ(notifications.Get(), 0);
    info.SetVendor("Other");
    EXPECT_EQ(notifications.Get(), 1);
    info.SetVersion(nullptr);
    info.SetCopyright("d");
    info.SetCategory(5);
    EXPECT_EQ(notifications.Get(), 4);
    EXPECT_STREQ(info.GetVersion(), "");
    // Descriptor setters announce on the descriptor's own provider.
    info.SetName("New");
    info.SetComment("Text");
    EXPECT_EQ(notifications.Get(), 4);
}

TEST(CFilterProductInfo, CopyFromNotifiesOncePerChangeAndOnceMore)
{
    const CFilterProductInfo source("Ferrand Audio", "Level", "2.0", "c", nullptr, 13, "Lvl");
    {
        CFilterProductInfo target(source);
        CNotificationCount notifications(target);
        target.CopyFrom(source);
        // Nothing differs between the two, so this is the closing notification, which CopyFrom
        // sends even without a change.
        EXPECT_EQ(notifications.Get(), 1);
        // Assigning to itself also ends in one closing notification, taking the total from 1 to 2.
        target = target;
        EXPECT_EQ(notifications.Get(), 2);
    }
    {
        CFilterProductInfo target("Someone", "Level", "1.0", "c", nullptr, 6, "Lvl");
        CNotificationCount notifications(target);
        target.CopyFrom(source);
        EXPECT_EQ(notifications.Get(), 4); // vendor, version, category, then the closing one
        EXPECT_STREQ(target.GetVendor(), "Ferrand Audio");
        EXPECT_STREQ(target.GetVersion(), "2.0");
        EXPECT_EQ(target.GetCategory(), 13);
    }
    {
        // Name and comment arrive silently.
        CFilterProductInfo target("Ferrand Audio", "Other", "2.0", "c", "x", 13, "Lvl");
        CNotificationCount notifications(target);
        CCountingCommand descriptorListener;
        target.CObjectInfo::GetEventProvider().Connect(descriptorListener);
        target.CopyFrom(source);
        EXPECT_EQ(notifications.Get(), 1);
        EXPECT_EQ(descriptorListener.m_Count, 0);
        EXPECT_STREQ(target.GetName(), "Level");
        EXPECT_STREQ(target.GetComment(), "");
        // The listener was declared after the target and is destroyed first, so it has to be taken
        // off the provider here.
        target.CObjectInfo::GetEventProvider().DisconnectAll(&descriptorListener);
    }
}

} // namespace
} // namespace Corvel::Audio::DSP
