#include "DataModel/LinkModeParams.h"

#include "DataModel/CCaptureParam.h"
#include "Tests/DataModel/DescriptorTestHelpers.h"
#include "Tests/Support/TakeText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace Corvel::DataModel::Objects
{
namespace
{

using Test::CNotificationCounter;
using Test::TakeText;

class LinkModeParamTest : public ::testing::Test
{
protected:
    LinkModeParamTest()
    {
        for (CCaptureParam* param : {&m_Source, &m_Target, &m_First, &m_Second})
        {
            param->GetInfo().SetMinValue(0.0);
            param->GetInfo().SetMaxValue(1.0);
        }
    }

    CCaptureParam m_Source;
    CCaptureParam m_Target;
    CCaptureParam m_First;
    CCaptureParam m_Second;
    CCaptureParamLink m_Link{&m_Source, &m_Target};
    CCaptureParamConnection m_Connection{&m_Second, &m_First};
};

TEST_F(LinkModeParamTest, TheDescriptorIsABooleanOverNormalAndDiff)
{
    m_Link.SetRelative(true);
    std::unique_ptr<CCaptureParamLinkModeParam> param(NewLinkModeParam(m_Link, "link.mode"));
    ASSERT_NE(param, nullptr);
    const IConstParamInfo& info = param->GetInfo();
    EXPECT_STREQ(info.GetName(), "link.mode");
    EXPECT_EQ(info.GetValueType(), kParamBoolean);
    EXPECT_EQ(info.GetMinValue(), 0.0);
    EXPECT_EQ(info.GetMaxValue(), 1.0);
    EXPECT_EQ(info.GetDefaultValue(), 1.0); // the link's mode when made
    EXPECT_EQ(TakeText(param->GetValueAsText()), "diff");
    m_Link.SetRelative(false);
    EXPECT_EQ(TakeText(param->GetValueAsText()), "normal");

    std::unique_ptr<CCaptureParamConnectionModeParam> connection(NewLinkModeParam(m_Connection, "c.mode"));
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->GetInfo().GetDefaultValue(), 0.0);
}

struct SetCase
{
    double value;
    bool diff;
};

TEST_F(LinkModeParamTest, AnyValueButZeroAndNaNSetsDiffModeAndNotifies)
{
    const SetCase cases[] = {{0.5, true}, {0.0, false}, {1.0, true}, {std::nan(""), false}, {-2.0, true}};
    std::unique_ptr<CCaptureParamLinkModeParam> link(NewLinkModeParam(m_Link, "l.mode"));
    std::unique_ptr<CCaptureParamConnectionModeParam> connection(NewLinkModeParam(m_Connection, "c.mode"));
    CNotificationCounter linkChanges(link->GetValueChangedEvent());
    CNotificationCounter connectionChanges(connection->GetValueChangedEvent());
    for (const SetCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        link->SetValue(c.value);
        connection->SetValue(c.value);
        EXPECT_EQ(m_Link.IsRelative(), c.diff);
        EXPECT_EQ(m_Connection.IsRelative(), c.diff);
        EXPECT_EQ(link->GetValue(), c.diff ? 1.0 : 0.0);
        EXPECT_EQ(linkChanges.Take(), 1);
        EXPECT_EQ(connectionChanges.Take(), 1);
    }
}

TEST_F(LinkModeParamTest, TextsSelectTheModeAndUnknownTextsChangeNothing)
{
    std::unique_ptr<CCaptureParamLinkModeParam> param(NewLinkModeParam(m_Link, "l.mode"));
    EXPECT_TRUE(param->SetValueFromText("diff"));
    EXPECT_TRUE(m_Link.IsRelative());
    EXPECT_TRUE(param->SetValueFromText("normal"));
    EXPECT_FALSE(m_Link.IsRelative());
    CNotificationCounter changes(param->GetValueChangedEvent());
    EXPECT_FALSE(param->SetValueFromText("sideways"));
    EXPECT_FALSE(m_Link.IsRelative());
    EXPECT_EQ(changes.GetCount(), 0);
}

TEST_F(LinkModeParamTest, AModeChangeMadeOnTheLinkItselfIsNotNotified)
{
    std::unique_ptr<CCaptureParamLinkModeParam> param(NewLinkModeParam(m_Link, "l.mode"));
    CNotificationCounter changes(param->GetValueChangedEvent());
    m_Link.SetRelative(true);
    EXPECT_EQ(changes.GetCount(), 0);
    EXPECT_EQ(param->GetValue(), 1.0);
}

// Gestures on the mode parameter stay on it: the link's ends see none.
TEST_F(LinkModeParamTest, GesturesActOnTheParametersOwnCaptureState)
{
    std::unique_ptr<CCaptureParamLinkModeParam> param(NewLinkModeParam(m_Link, "l.mode"));
    m_Link.SetEnabled(true);
    CNotificationCounter begun(param->GetCaptureBegunEvent());
    param->BeginCapture();
    EXPECT_TRUE(param->IsCaptured());
    EXPECT_EQ(begun.GetCount(), 1);
    EXPECT_FALSE(m_Target.IsCaptured());
    param->EndCapture();
    EXPECT_FALSE(param->IsCaptured());
}

// Switching back to normal through the parameter re-applies the transfer.
TEST_F(LinkModeParamTest, BackToNormalModeTheTargetTakesTheTransferredValueAgain)
{
    std::unique_ptr<CCaptureParamLinkModeParam> param(NewLinkModeParam(m_Link, "l.mode"));
    param->SetValue(1.0);
    m_Source.SetValue(0.2);
    m_Link.SetEnabled(true);
    m_Target.SetValue(0.1);
    m_Source.SetValue(0.5);
    EXPECT_NEAR(m_Target.GetValue(), 0.4, 1e-12);
    param->SetValue(0.0);
    EXPECT_NEAR(m_Target.GetValue(), 0.5, 1e-12);
}

} // namespace
} // namespace Corvel::DataModel::Objects
