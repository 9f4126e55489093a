#pragma once

#include "AppEngine/CAppObjectsDictionary.h"
#include "AppEngine/FindTypedObject.h"
#include "Core/CMemMessageLog.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CDynamicObject.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Tests/Support/CFakeSkinModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvel::Test
{

// A model's objects as the lookups meet them, with the model's log:
//   "knob1"   writable parameter (also read only, and its descriptor)
//   "formula" read only parameter
//   "title"   writable string (also read only)
//   "child"   a model
//   "plain"   an object that offers no interface at all
class CLookupTestDictionary
{
public:
    using IParam = AppEngine::LookupKinds::IParam;
    using IConstParam = AppEngine::LookupKinds::IConstParam;
    using IString = AppEngine::LookupKinds::IString;
    using IConstString = AppEngine::LookupKinds::IConstString;

    CLookupTestDictionary() : m_Dictionary(&m_Log), m_Child("child", nullptr)
    {
        auto* knob = new Runtime::CDynamicObject;
        knob->AddInterface<IParam>(&m_Knob, 0, DataModel::ModelInterfaceIDs::kParam);
        knob->AddInterface<IConstParam>(&m_Knob, 0, DataModel::ModelInterfaceIDs::kConstParam);
        knob->AddInterface<const DataModel::Objects::IConstParamInfo>(
            &m_Knob.GetInfo(), 0, Runtime::TTypeInfo<DataModel::Objects::IConstParamInfo>::GetID());
        m_Dictionary.AddObject("knob1", knob, 1);

        auto* formula = new Runtime::CDynamicObject;
        formula->AddInterface<IConstParam>(&m_Formula, 0, DataModel::ModelInterfaceIDs::kConstParam);
        m_Dictionary.AddObject("formula", formula, 1);

        auto* title = new Runtime::CDynamicObject;
        title->AddInterface<IString>(&m_Title, 0, DataModel::ModelInterfaceIDs::kString);
        title->AddInterface<IConstString>(&m_Title, 0, DataModel::ModelInterfaceIDs::kConstString);
        m_Dictionary.AddObject("title", title, 1);

        auto* child = new Runtime::CDynamicObject;
        child->AddInterface<AppEngine::ISkinModel>(&m_Child, 0, Runtime::TTypeInfo<AppEngine::ISkinModel>::GetID());
        m_Dictionary.AddObject("child", child, 1);

        m_Dictionary.AddObject("plain", new Runtime::CDynamicObject, 1);
    }

    std::vector<std::string> TakeMessages()
    {
        std::vector<std::string> messages;
        for (unsigned int i = 0; i < m_Log.Count(); ++i)
        {
            EXPECT_EQ(m_Log.GetMessageType(i), 0) << "every lookup message is an error";
            messages.emplace_back(m_Log.GetMessageText(i));
        }
        m_Log.Clear();
        return messages;
    }

    CoreUtilities::CMemMessageLog m_Log;
    DataModel::Objects::CCaptureParam m_Knob;
    DataModel::Objects::CCaptureParam m_Formula;
    DataModel::Objects::CCaptureString m_Title{"hello"};
    AppEngine::CAppObjectsDictionary m_Dictionary;
    CFakeSkinModel m_Child;
};

} // namespace Corvel::Test
