#include "GUI/CColorDialog.h"

#include <vector>

#include <gtest/gtest.h>

using Corvel::Core::CColor;
using Corvel::GUI::Dialogs::CColorDialog;
using Corvel::GUI::Dialogs::IColorDialogCallback;

namespace {

class CRecordingCallback : public IColorDialogCallback
{
public:
    void OnColorChanged(const CColor& color) override { colours.push_back(color); }
    std::vector<CColor> colours;
};

} // namespace

TEST(CColorDialog, TheInitialColourKeepsRedGreenAndBlueOnlyAndNullClearsIt)
{
    CColorDialog dialog;
    EXPECT_FALSE(dialog.HasInitialColor());
    const CColor chosen(12, 34, 56, 78);
    dialog.SetInitialColor(&chosen);
    EXPECT_TRUE(dialog.HasInitialColor());
    EXPECT_EQ(dialog.GetInitialColor(), CColor(12, 34, 56, 0));
    dialog.SetInitialColor(nullptr);
    EXPECT_FALSE(dialog.HasInitialColor());
}

TEST(CColorDialog, WithoutADisplayTheRunReportsTheInitialColourOnce)
{
    const CColor initial(200, 100, 50);
    const struct
    {
        const CColor* initial;
        CColor reported;
    } cases[] = {
        {&initial, initial},
        {nullptr, CColor(0, 0, 0)},
    };
    for (const auto& c : cases) {
        CColorDialog dialog;
        dialog.SetInitialColor(c.initial);
        CRecordingCallback callback;
        EXPECT_TRUE(dialog.Run(nullptr, callback));
        EXPECT_EQ(callback.colours, std::vector<CColor>{c.reported});
    }
}
