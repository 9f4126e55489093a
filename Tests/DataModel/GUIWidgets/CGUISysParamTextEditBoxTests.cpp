/*
 * Types keys into a text box bound to a real parameter and compares the writes and capture limits
 * the parameter records. By default the text is parsed once, when Return ends editing; with the
 * change-on-type flag each key writes as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "Tests/DataModel/GUIWidgets/SysControlFakes.h"

using namespace Corvel;
using DataModel::GUIWidgets::CGUISysParamTextEditBox;
using DataModel::Objects::kParamReal;
using Corvel::Test::CLoggedParam;
using Corvel::Test::Log;
using NativeUI::id;

TEST(CGUISysParamTextEditBoxTest, TypedTextReachesTheParameterAtTheEndOfEditingUnlessChangeOnTypeIsOn)
{
    struct Case
    {
        const char* name;
        // The first flag tells whether SetFlag is called at all, so the default is tested on a box
        // nobody has configured.
        bool changeOnTypeSet, changeOnType;
        const char* keys;
        // A text that does not parse still opens and closes the capture but sets nothing. With the
        // flag on, "7\r" sets 7 twice: once for the key and once for the end of editing.
        Log log;
        double value;
    } cases[] = {
        {"as built: once, when Return ends editing", false, false, "-6\r", {"begin", "set:-6", "end"}, -6},
        {"a text that does not parse leaves the value", false, false, "loud\r", {"begin", "end"}, 0},
        {"switched on: every key, and the end once more", true, true, "7\r", {"begin", "set:7", "set:7", "end"}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Corvel::Test::SControlParent parent;
        CLoggedParam gain(kParamReal, -60, 12, 0);
        gain.GetInfo().SetUnit("dB");
        CGUISysParamTextEditBox box(&gain);
        EXPECT_FALSE(box.IsChangeOnType());
        if (c.changeOnTypeSet)
            box.SetFlag(c.changeOnType);
        ASSERT_TRUE(box.CreateInWidget(&parent.widget));
        const id field = static_cast<id>(box.GetNativeObject());
        EXPECT_EQ(std::string(NativeUI::objc_msgSend<const char*>(field, Corvel::Test::Sel("stringValue"))),
                  box.GetParamTextControl().GetValue())
            << "the box shows the parameter's text";
        Corvel::Test::TypeInto(box, c.keys);
        EXPECT_EQ(gain.log, c.log);
        EXPECT_EQ(gain.GetValue(), c.value);
        EXPECT_FALSE(gain.IsCaptured());
        box.DestroyNativeObject();
    }
}
