#include <gtest/gtest.h>

#include <vector>

#include "GUI/CDropDownList.h"
#include "Platform/NativeUI/NativeButton.h"
#include "Tests/GUI/TestViews.h"
#include "Tests/GUI/TextEditBoxFakes.h"
#include "Tests/Support/CLambdaCommand.h"

using namespace Corvel;
using namespace NativeUI;

TEST(CDropDownListTest, PickingAnItemNotifiesSelectionChangedOnceAfterTheListShowsIt)
{
    Corvel::Test::CViews views;
    Corvel::Test::CParentWidget parent;
    parent.SetSize(Core::C2DSize(200, 100));
    parent.Create(views.Make(CGRect{{0, 0}, {200, 100}}));
    GUI::Widgets::CDropDownList list;
    ASSERT_TRUE(list.CreateInWidget(&parent));
    for (const char* title : {"Humbucker", "Single Coil", "Piezo"})
        list.AddItem(title);
    std::vector<int> shown;
    Corvel::Test::CLambdaCommand record{[&] { shown.push_back(list.GetSelectedIndex()); }};
    list.GetSelectionChangedEvent().Connect(record);
    list.SelectItem(1);
    EXPECT_TRUE(shown.empty()) << "a selection made in code is not the user's";
    for (long picked : {2L, 2L, 0L}) {
        SCOPED_TRACE(picked);
        shown.clear();
        objc_msgSend<void, long>(objc_msgSend<id>(static_cast<id>(list.GetNativeObject()), sel_registerName("menu")),
                                 sel_registerName("performActionForItemAtIndex:"), picked);
        EXPECT_EQ(shown, std::vector<int>{static_cast<int>(picked)});
    }
    list.GetSelectionChangedEvent().DisconnectAll(&record);
    list.DestroyNativeObject();
}
