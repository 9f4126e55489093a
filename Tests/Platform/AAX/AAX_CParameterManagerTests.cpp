/*
 * Checks that the manager finds, owns and renumbers its parameters, and that it attaches them to
 * the host's automation. Each test builds its own manager and hands it parameters made with new,
 * so the manager alone decides when they are freed. Where ownership matters, the parameters share
 * a counter that goes up with each destruction. The automation double logs register and unregister
 * calls, so their order can be compared as well as their number.
 */
#include "Platform/AAX/AAX_CParameterManager.h"
#include "Tests/Platform/AAX/AAXTestDoubles.h"

#include <gtest/gtest.h>

using AAXTest::CRecordingAutomation;
using AAXTest::CTestParameter;

namespace
{

TEST(AAX_CParameterManager, FindsParametersByIndexAndIdentifierInAddingOrder)
{
    AAX_CParameterManager manager;
    const char* identifiers[] = {"MasterBypassID", "Volume", "Drive"};
    for (const char* identifier : identifiers)
        ASSERT_EQ(manager.AddParameter(new CTestParameter(identifier)), AAX_SUCCESS);
    // Must hold before the loop below, which dereferences GetParameter(i) for 0 to 2 and would
    // crash on a null.
    ASSERT_EQ(manager.NumParameters(), 3);
    for (std::int32_t i = 0; i < 3; ++i)
    {
        EXPECT_STREQ(manager.GetParameter(i)->Identifier(), identifiers[i]);
        EXPECT_EQ(manager.GetParameterIndex(identifiers[i]), i);
        EXPECT_EQ(manager.GetParameterByID(identifiers[i]), manager.GetParameter(i));
    }
    EXPECT_EQ(manager.GetParameter(-1), nullptr);
    EXPECT_EQ(manager.GetParameter(3), nullptr);
    EXPECT_EQ(manager.GetParameterIndex("Tone"), -1);
    EXPECT_EQ(manager.GetParameterIndex(nullptr), -1);
    EXPECT_EQ(manager.GetParameterByID("Tone"), nullptr);
}

TEST(AAX_CParameterManager, RefusesADuplicateIdentifierAndFreesItOnce)
{
    int destroyed = 0;
    {
        // The inner scope destroys the manager before the last check, so the counter also shows
        // what the destructor frees.
        AAX_CParameterManager manager;
        auto* first = new CTestParameter("Volume", 0, 10, 0, &destroyed);
        ASSERT_EQ(manager.AddParameter(first), AAX_SUCCESS);
        EXPECT_EQ(manager.AddParameter(new CTestParameter("Volume", 0, 10, 0, &destroyed)),
                  AAX_ERROR_DUPLICATE_PARAMETER_ID);
        EXPECT_EQ(destroyed, 1) << "the refused parameter is freed at once";
        // The same object again must not be freed while the manager still holds it.
        EXPECT_EQ(manager.AddParameter(first), AAX_ERROR_DUPLICATE_PARAMETER_ID);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(manager.NumParameters(), 1);
        EXPECT_EQ(manager.GetParameterByID("Volume"), first);
        EXPECT_EQ(manager.AddParameter(nullptr), AAX_ERROR_NULL_OBJECT);
    }
    EXPECT_EQ(destroyed, 2) << "the kept parameter is freed with the manager, once";
}

TEST(AAX_CParameterManager, IdentifiersThatMatchAfterTheCutAreDuplicates)
{
    int destroyed = 0;
    AAX_CParameterManager manager;
    // Both identifiers begin with the same 31 characters, 26 letters and 01234. A parameter keeps
    // no more than that, so the second one collides with the first although the full strings
    // differ.
    ASSERT_EQ(manager.AddParameter(new CTestParameter("abcdefghijklmnopqrstuvwxyz01234-first", 0, 1, 0, &destroyed)),
              AAX_SUCCESS);
    EXPECT_EQ(manager.AddParameter(new CTestParameter("abcdefghijklmnopqrstuvwxyz01234-second", 0, 1, 0, &destroyed)),
              AAX_ERROR_DUPLICATE_PARAMETER_ID);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(manager.GetParameterIndex("abcdefghijklmnopqrstuvwxyz01234"), 0);
}

TEST(AAX_CParameterManager, RemovingReindexesTheRest)
{
    int destroyed = 0;
    AAX_CParameterManager manager;
    for (const char* identifier : {"a", "b", "c"})
        manager.AddParameter(new CTestParameter(identifier, 0, 1, 0, &destroyed));
    EXPECT_EQ(manager.RemoveParameterByID("b"), AAX_SUCCESS);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(manager.RemoveParameterByID("b"), AAX_ERROR_INVALID_PARAMETER_ID);
    // With a, b and c added, c sat at index 2; it must move down to 1 so that indices stay without
    // gaps.
    EXPECT_EQ(manager.GetParameterIndex("c"), 1);
    EXPECT_STREQ(manager.GetParameter(1)->Identifier(), "c");
    manager.RemoveAllParameters();
    // One was freed with b, two more now with a and c.
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(manager.NumParameters(), 0);
    EXPECT_EQ(manager.GetParameterIndex("a"), -1);
}

TEST(AAX_CParameterManager, GivesEveryParameterTheHostsAutomation)
{
    // Declared before the manager, so it is destroyed after it and outlives the parameters that
    // point to it.
    CRecordingAutomation automation;
    AAX_CParameterManager manager;
    // Added while there is no host, so only Initialize can register it; the one added later is
    // registered by AddParameter itself.
    manager.AddParameter(new CTestParameter("early"));
    manager.Initialize(&automation);
    manager.AddParameter(new CTestParameter("late"));
    EXPECT_EQ(automation.calls, (std::vector<std::string>{"register early", "register late"}));
    // A null host detaches the parameters again, in the order they were added.
    manager.Initialize(nullptr);
    EXPECT_EQ(automation.calls, (std::vector<std::string>{"register early", "register late", "unregister early",
                                                          "unregister late"}));
}

} // namespace
