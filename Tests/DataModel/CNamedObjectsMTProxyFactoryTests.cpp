/*
 * Tests a factory that finds an object by name and interface identifier and wraps it in a proxy
 * working between a message loop thread and a user thread. One test checks the identifier registry
 * alone, without objects or threads. The others use a fixture that offers a single parameter as
 * "Gain" under a writable and a read-only identifier. Notifications for the user side wait in a
 * manual invoker until it is drained, which lets a test decide when listeners run.
 */
#include "DataModel/CNamedObjectsMTProxyFactory.h"

#include <functional>

#include <gtest/gtest.h>

#include "DataModel/CDynamicObject.h"
#include "DataModel/CDynamicObjectsDictionary.h"
#include "DataModel/CMTCaptureParam.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/TCaptureObjectMTProxy.h"
#include "System/CMessageLoopThread.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/CManualThreadInvoker.h"

namespace Corvel::DataModel::Objects {
namespace {

namespace IDs = ModelInterfaceIDs;
using IParam = TICaptureObject<double, IConstParamInfo>;
using IConstParam = TIConstCaptureObject<double, IConstParamInfo>;

using Corvel::Test::CLambdaCommand;

// Spelled out as literals, so a change to the named constants does not silently change what is
// expected here. Letter case counts, so the mixed spelling must be kept as it is.
constexpr const char* kRegisteredIDs[] = {
    "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}", "{A8AA2B66-EB69-4C72-9AC9-37369F16311C}",
    "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}", "{BAC12AE3-7DDA-424B-A108-5576161281A6}",
    "{1D41C51D-D802-4836-BFC9-14D33EDE6974}", "{F1B8BEA2-6A67-4A55-8861-D6F8FC80CB85}",
    "{30196F3F-B5D5-4571-930A-83D3F0E32D16}", "{38FB6757-9CDB-44F1-AAF0-873477AE0819}",
    "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}", "{7DA8231B-9D60-4743-AF67-5D5DF1D40180}",
    "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}", "{C4A61C8A-65F0-4933-8949-A12FDCE557FD}",
    "{98B642F9-935C-4f63-94FD-66A23E6E11B2}", "{2492DF0E-0252-4F8E-9EBA-88F489CF775E}",
    "{72BCFC64-1048-4321-BA13-3A56808BD2F3}", "{91338A77-B291-40CF-8C1F-05E09722D0B5}",
    "{D6F430BF-27F2-4412-95D9-BFCACAB3FDDD}", "{2224A92F-9E26-465A-910E-FEF1186B5FF1}",
    "{3DBC9638-F75F-40c4-866D-74377031ECC8}", "{EF6F657A-84DA-4B14-B207-16850C0956A4}",
    "{4C631B07-8FDD-4987-9124-736B79C0F3E0}", "{D1F0A0F3-3AD5-4A22-8010-78E0372FD076}",
    "{953AB8FA-6848-432F-8E73-D4F694BF659F}", "{4D6801CB-A793-4C49-ABD4-A1DC158287FA}",
    "{F72B56FD-F79E-4C90-9E81-D9C03EF13B48}", "{DC3A7CEB-F679-4717-9E05-43AA308C0208}",
};

TEST(CNamedObjectsMTProxyFactory, TheRegistryServesExactlyItsTwentySixIdentifiers)
{
    CNamedObjectsMTProxyFactory factory(nullptr, nullptr);
    // Destroying null works as a pure lookup: the result tells whether the identifier is
    // registered, and neither a dictionary nor a thread is needed for that.
    for (const char* id : kRegisteredIDs)
        EXPECT_TRUE(factory.DestroyObject(nullptr, id)) << id;

    // Groups, collections and bare event providers have no proxy; texts compare whole,
    // letter case included.
    const char* unknown[] = {IDs::kObjectsGroup, IDs::kConstCollection, IDs::kConstCapture,
                             "{0edf723e-2cf6-4a83-a57a-8bea35a7c866}", "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C86}",
                             "", nullptr};
    for (const char* id : unknown)
        EXPECT_FALSE(factory.DestroyObject(nullptr, id)) << (id ? id : "(null)");
}

// Holds one parameter and the two sides between which its proxies work. m_Objects is declared
// after m_Param and so is destroyed before the parameter its entries point to.
class ProxyFactoryTest : public ::testing::Test
{
protected:
    ProxyFactoryTest()
    {
        m_Param.GetInfo().SetMaxValue(10.0);
        auto* object = new Runtime::CDynamicObject;
        // The interface type is named explicitly because whoever asks by this identifier casts the
        // pointer back to exactly that type. Both entries lead to the same parameter.
        object->AddInterface<IParam>(&m_Param, 0, IDs::kParam);
        object->AddInterface<IConstParam>(&m_Param, 0, IDs::kConstParam);
        m_Objects.AddObject("Gain", object, 1);
    }
    ~ProxyFactoryTest() override
    {
        // Runs what is still waiting for the user side and then stops the loop, while the
        // parameter and the dictionary still exist. Left to member destruction, this would come
        // after they were gone.
        m_User.Drain();
        m_Loop.Stop();
    }

    System::CMessageLoopThread m_Loop;
    Corvel::Test::CManualThreadInvoker m_User;
    CMTCaptureParam m_Param;
    Runtime::CDynamicObjectsDictionary m_Objects;
};

TEST_F(ProxyFactoryTest, WritableAndReadOnlyProxiesComeByTheirIdentifiers)
{
    CNamedObjectsMTProxyFactory factory(&m_Objects, &m_Loop);
    constexpr const char* kParamProxyID = "{A8AA2B66-EB69-4C72-9AC9-37369F16311C}";

    // The cast is unchecked, so the proxy type must be the one belonging to this identifier.
    auto* writable = static_cast<TICaptureObjectProxy<IParam>*>(factory.CreateObject("Gain", kParamProxyID, &m_User));
    ASSERT_NE(writable, nullptr);
    auto* readOnly = static_cast<IConstParam*>(factory.CreateObject("Gain", IDs::kConstParam, &m_User));
    ASSERT_NE(readOnly, nullptr);
    // The parameter behind it is writable, but the read-only proxy must not let a caller cast its
    // way to SetValue.
    EXPECT_EQ(dynamic_cast<IParam*>(readOnly), nullptr);

    int heard = 0;
    CLambdaCommand listener([&] { ++heard; });
    readOnly->GetValueChangedEvent().Connect(listener);
    writable->SetValue(4.0);
    // The write has reached the parameter by the time SetValue returns, with no drain needed.
    EXPECT_DOUBLE_EQ(m_Param.GetValue(), 4.0);
    // The change came in through one proxy and is heard on the other: the read-only proxy's
    // listener has run once after the waiting calls are worked off.
    m_User.Drain();
    EXPECT_EQ(heard, 1);
    EXPECT_DOUBLE_EQ(readOnly->GetValue(), 4.0);
    writable->Update();  // reachable through the proxy interface

    // Each proxy goes back with the identifier it was created by. This happens before listener and
    // the fixture's threads go away.
    EXPECT_TRUE(factory.DestroyObject(writable, kParamProxyID));
    EXPECT_TRUE(factory.DestroyObject(readOnly, IDs::kConstParam));
}

TEST_F(ProxyFactoryTest, RequestsThatCannotBeServedBuildNothing)
{
    CNamedObjectsMTProxyFactory factory(&m_Objects, &m_Loop);
    // The requests fail for different reasons: an unknown name, a null name, a null identifier,
    // one without a proxy, and one that has a proxy but is not offered by "Gain".
    EXPECT_EQ(factory.CreateObject("Missing", IDs::kParam, &m_User), nullptr);
    EXPECT_EQ(factory.CreateObject(nullptr, IDs::kParam, &m_User), nullptr);
    EXPECT_EQ(factory.CreateObject("Gain", nullptr, &m_User), nullptr);
    EXPECT_EQ(factory.CreateObject("Gain", IDs::kObjectsGroup, &m_User), nullptr);
    EXPECT_EQ(factory.CreateObject("Gain", IDs::kString, &m_User), nullptr);  // not offered
    // A refused request must leave nothing behind; a proxy built halfway would show up as a
    // listener on the parameter.
    EXPECT_EQ(static_cast<Core::CEventProvider&>(m_Param.GetValueChangedEvent()).GetListenerCount(), 0u);

    CNamedObjectsMTProxyFactory withoutThread(&m_Objects, nullptr);
    // The same name and identifier are valid with a loop thread; without one, even this request is
    // refused.
    EXPECT_EQ(withoutThread.CreateObject("Gain", IDs::kParam, &m_User), nullptr);
}

} // namespace
} // namespace Corvel::DataModel::Objects
