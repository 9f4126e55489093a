/*
 * Types the same keys into a string edit box with its change-on-type flag left on and then
 * switched off, and compares the writes recorded by the string.
 */
#include <gtest/gtest.h>

#include "DataModel/GUIWidgets/CGUISysStringEditBox.h"
#include "Tests/DataModel/GUIWidgets/SysControlFakes.h"

using namespace Corvel;
using DataModel::GUIWidgets::CGUISysStringEditBox;
using Corvel::Test::CLoggedString;
using Corvel::Test::Log;

TEST(CGUISysStringEditBoxTest, EveryKeyWritesTheStringUnlessChangeOnTypeIsSwitchedOff)
{
    struct Case
    {
        const char* name;
        bool switchOff;
        // By default "ab\r" writes "a", then "ab", and "ab" once more when Return ends editing.
        // Switched off, only that last write remains, and the final value is the same.
        Log log;
    } cases[] = {
        {"as built: every key, then the end", false, {"begin", "set:a", "set:ab", "set:ab", "end"}},
        {"switched off, as a skin box without the option: once at the end", true, {"begin", "set:ab", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Corvel::Test::SControlParent parent;
        CLoggedString name;
        CGUISysStringEditBox box(&name);
        EXPECT_TRUE(box.IsChangeOnType());
        if (c.switchOff)
            box.SetFlag(false);
        ASSERT_TRUE(box.CreateInWidget(&parent.widget));
        Corvel::Test::TypeInto(box, "ab\r");
        EXPECT_EQ(name.log, c.log);
        EXPECT_STREQ(name.GetValue(), "ab");
        box.DestroyNativeObject();
    }
}
