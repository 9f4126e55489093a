#include "DataModel/CCustomPropertyInfo.h"

#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "Runtime/CObjectsFactory.h"
#include "Tests/Audio/DSP/FilterPropertiesTestFilter.h"

#include "Tests/Support/CCountingCommand.h"

#include <gtest/gtest.h>

#include <memory>

namespace Corvel::DataModel::Objects {
namespace {

using Audio::DSP::TestSupport::CCountedPropertyValue;
using Corvel::Test::CCountingCommand;

bool IsEmptyValue(const IDynamicPropertyValue& value)
{
    return value.GetInterface(CEmptyDynamicPropertyValue::kClassID) != nullptr;
}

TEST(CEmptyDynamicPropertyValue, AnswersOnlyItsOwnClassAndEqualsOnlyEmptyValues)
{
    CEmptyDynamicPropertyValue empty;
    EXPECT_EQ(empty.GetInterface(CEmptyDynamicPropertyValue::kClassID), &empty);
    EXPECT_EQ(empty.GetInterface(IDynamicPropertyValue::kInterfaceID), nullptr);
    EXPECT_EQ(empty.GetInterface(nullptr), nullptr);
    EXPECT_STREQ(empty.GetTypeID(), "{161949FE-1A10-44e5-80F6-0B946CA65F5B}");

    std::unique_ptr<IDynamicPropertyValue> clone(empty.Clone());
    ASSERT_TRUE(clone);
    EXPECT_TRUE(empty.Equals(*clone));
    int live = 0;
    CCountedPropertyValue other(&live);
    EXPECT_FALSE(empty.Equals(other));

    std::unique_ptr<IDynamicPropertyValue> created(static_cast<IDynamicPropertyValue*>(
        Runtime::CreateObject(CEmptyDynamicPropertyValue::kClassID, IDynamicPropertyValue::kInterfaceID)));
    ASSERT_TRUE(created);
    EXPECT_TRUE(IsEmptyValue(*created));
    EXPECT_EQ(Runtime::CreateObject(CEmptyDynamicPropertyValue::kClassID, "{00000000-0000-0000-0000-000000000000}"),
              nullptr);

    // The registered factory destroys only what is handed back under its interface.
    Runtime::IObjectFactory* factory =
        Runtime::GetObjectFactory(CEmptyDynamicPropertyValue::kClassID, IDynamicPropertyValue::kInterfaceID);
    ASSERT_NE(factory, nullptr);
    EXPECT_FALSE(factory->Destroy(CEmptyDynamicPropertyValue::kClassID, created.get()));
    EXPECT_TRUE(factory->Destroy(IDynamicPropertyValue::kInterfaceID, created.release()));
}

TEST(CCustomPropertyInfo, StartsEmptyAndCopiesClonesOfTheDefault)
{
    CCustomPropertyInfo info("Slot", "A plug-in slot");
    EXPECT_STREQ(info.GetName(), "Slot");
    EXPECT_TRUE(IsEmptyValue(info.GetDefaultValue()));

    int live = 0;
    CCountingCommand changes;
    info.GetEventProvider().Connect(changes);
    info.SetDefaultValue(CCountedPropertyValue(&live, 7));
    EXPECT_EQ(changes.m_Count, 1);
    EXPECT_EQ(live, 1);
    EXPECT_EQ(dynamic_cast<const CCountedPropertyValue&>(info.GetDefaultValue()).GetValue(), 7);

    CCustomPropertyInfo copy(info);
    CCustomPropertyInfo fromInterface(static_cast<const IConstCustomPropertyInfo&>(info));
    EXPECT_EQ(live, 3);
    EXPECT_NE(&copy.GetDefaultValue(), &info.GetDefaultValue());
    EXPECT_TRUE(copy.GetDefaultValue().Equals(info.GetDefaultValue()));
    EXPECT_STREQ(fromInterface.GetComment(), "A plug-in slot");

    CCustomPropertyInfo target("Other");
    CCountingCommand targetChanges;
    target.GetEventProvider().Connect(targetChanges);
    target = info;
    EXPECT_EQ(targetChanges.m_Count, 1);
    EXPECT_STREQ(target.GetName(), "Slot");
    EXPECT_EQ(live, 4);
    target = target;
    EXPECT_EQ(live, 4);

    // Through the object-descriptor view the default is cloned as well.
    CCustomPropertyInfo viaObject;
    viaObject.CopyFrom(static_cast<const IConstObjectInfo&>(info));
    EXPECT_EQ(live, 5);
    info.GetEventProvider().DisconnectAll(&changes);
    target.GetEventProvider().DisconnectAll(&targetChanges);
}

} // namespace
} // namespace Corvel::DataModel::Objects
