/*
 * Checks that a dirty callback passes on changes of persistent objects only, and only while it
 * exists. Two strings are watched through one counting notifier, so its count tells which change
 * got through.
 */
#include "Audio/Plugin/TItemDirtyCallback.h"

#include "DataModel/CCaptureString.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CParamInfo.h"
#include "Tests/Audio/Plugin/CCountingNotifier.h"

#include <gtest/gtest.h>


namespace Corvel::Audio::Plugin {
namespace {

using TestSupport::CCountingNotifier;

TEST(TItemDirtyCallback, OnlyPersistentObjectsMarkTheStateChanged)
{
    DataModel::Objects::CCaptureString persistent;
    DataModel::Objects::CCaptureString transient;
    DataModel::Objects::CMTSharedMetadata notPersistent;
    ASSERT_NE(notPersistent.AddConstParamItem("persistent", DataModel::Objects::CParamInfo(
                                                                DataModel::Objects::kParamReal, "Persistent", "", "",
                                                                nullptr, 0.0, 1.0, 0.0)),
              nullptr);
    // The attached "persistent" item of 0.0 is the only difference between the two strings, and is
    // what keeps this one's changes from being counted.
    transient.GetInfo().AttachMetadata(&notPersistent, false);

    CCountingNotifier notifier;
    using Callback = TItemDirtyCallback<DataModel::Objects::CCaptureString>;
    {
        Callback onPersistent(&notifier, persistent);
        Callback onTransient(&notifier, transient);
        persistent.SetValue("clean");
        EXPECT_EQ(notifier.count, 1);
        transient.SetValue("not saved");
        EXPECT_EQ(notifier.count, 1);

        // Without a notifier a change reaches nobody.
        Callback silent(nullptr, persistent);
        // Two callbacks now watch this string, yet the count rises by one, from 1 to 2, through
        // onPersistent alone.
        persistent.SetValue("crunch");
        EXPECT_EQ(notifier.count, 2);
    }
    // Destroyed callbacks are disconnected from the objects they watched.
    persistent.SetValue("after");
    EXPECT_EQ(notifier.count, 2);
}

} // namespace
} // namespace Corvel::Audio::Plugin
