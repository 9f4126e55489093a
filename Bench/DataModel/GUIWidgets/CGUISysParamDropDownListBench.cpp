// Filling the pop-up list of a 128-position parameter (its texts through the list's text
// viewer, one native item each) against formatting the same 128 texts through a parameter
// text viewer alone ("viewer"; goal: at most 2x), and against remaking the same native
// items from texts formatted beforehand ("items"), which shows what the list's items cost.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Bench/Support/PairedTimes.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CParamTextViewer.h"
#include "DataModel/CParamValueToText.h"
#include "DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeString.h"
#include "Tests/GUI/TestViews.h"
#include "Tests/GUI/TextEditBoxFakes.h"

using namespace Corvel;
using Corvel::Bench::CPairedTimes;
using NativeUI::id;
using NativeUI::objc_msgSend;
using NativeUI::sel_registerName;

namespace
{

constexpr int kPositions = 128;

// A delay in whole milliseconds, described before any widget binds it.
class CDelayParam : public DataModel::Objects::CCaptureParam
{
public:
    CDelayParam()
    {
        auto& info = GetInfo();
        info.SetValueType(DataModel::Objects::kParamInteger);
        info.SetMinValue(0);
        info.SetMaxValue(kPositions - 1);
        info.SetValueToText(new DataModel::Objects::CParamValueToText("%.0f", false, "{value} ms"), true);
        SetValue(40);
    }
};

struct CDropDownScene
{
    CDropDownScene()
    {
        parent.SetSize(Core::C2DSize(200, 100));
        parent.Create(views.Make(CGRect{{0, 0}, {200, 100}}));
        list.CreateInWidget(&parent);
    }
    ~CDropDownScene()
    {
        list.DestroyNativeObject();
        parent.DestroyNativeObject();
    }

    // The same values as the list's positions, each rendered by a viewer of the parameter.
    void FormatPlain()
    {
        for (int i = 0; i < kPositions; ++i)
        {
            formatted.SetValue(i);
            benchmark::DoNotOptimize(viewer.GetValue());
        }
    }

    // The native side alone: the same items made from texts formatted beforehand.
    void AddItemsPlain(const std::vector<std::string>& titles)
    {
        list.RemoveAllItems();
        for (const std::string& title : titles)
            list.AddItem(title.c_str());
        list.SelectItem(40);
    }

    std::vector<std::string> ListTitles()
    {
        std::vector<std::string> titles;
        id menu = objc_msgSend<id>(static_cast<id>(list.GetNativeObject()), sel_registerName("menu"));
        for (int i = 0; i < list.GetItemCount(); ++i)
            titles.emplace_back(NativeUI::NativeUIStringText(objc_msgSend<id>(
                objc_msgSend<id, long>(menu, sel_registerName("itemAtIndex:"), i), sel_registerName("title"))));
        return titles;
    }

    std::vector<std::string> PlainTitles()
    {
        std::vector<std::string> titles;
        for (int i = 0; i < kPositions; ++i)
        {
            formatted.SetValue(i);
            titles.emplace_back(viewer.GetValue());
        }
        return titles;
    }

    CDelayParam param;
    Corvel::Test::CViews views;
    Corvel::Test::CParentWidget parent;
    DataModel::GUIWidgets::CGUISysParamDropDownList list{&param, true};
    // The yardstick's own parameter, so its writes reach no list.
    CDelayParam formatted;
    DataModel::Controls::CParamTextViewer viewer{&formatted};
};

void BM_DropDownFill128(benchmark::State& state)
{
    CDropDownScene scene;
    if (scene.ListTitles() != scene.PlainTitles() || scene.list.GetSelectedIndex() != 40)
        state.SkipWithError("the two sides made different texts");
    const std::vector<std::string> titles = scene.PlainTitles();
    CPairedTimes(std::vector<std::string>{"viewer", "items"}, 8)
        .Run(
            state, [&scene] { scene.list.FillFromParam(); }, [&scene] { scene.FormatPlain(); },
            [&scene, &titles] { scene.AddItemsPlain(titles); });
}

} // namespace

BENCHMARK(BM_DropDownFill128)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
