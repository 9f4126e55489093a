/*
 * Checks that a record of an event connection takes its listener off when told to, and not by
 * being destroyed.
 */
#include "AppEngine/CEventConnector.h"

#include "Core/CEventProvider.h"
#include "Tests/Support/CLambdaCommand.h"

#include <gtest/gtest.h>

namespace
{

using namespace Corvel;

TEST(CEventConnector, DisconnectTakesEveryConnectionOfTheListenerOffOnlyOnDemand)
{
    Core::CEventProvider event;
    int heard = 0;
    int other = 0;
    Corvel::Test::CLambdaCommand listener([&heard] { ++heard; });
    Corvel::Test::CLambdaCommand bystander([&other] { ++other; });
    event.Connect(listener);
    // Connected twice, so one Notify is heard twice, and one Disconnect has to remove both entries
    // while sparing the bystander's.
    event.Connect(listener);
    event.Connect(bystander);

    {
        AppEngine::CEventConnector dropped(&event, &listener);
    }
    event.Notify();
    EXPECT_EQ(heard, 2) << "destroying the record leaves the connections";

    AppEngine::CEventConnector connector(&event, &listener);
    connector.Disconnect();
    event.Notify();
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(other, 2);
    connector.Disconnect(); // nothing left to remove
    EXPECT_EQ(event.GetListenerCount(), 1u);
}

} // namespace
