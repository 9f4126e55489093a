#pragma once

#include "AppEngine/CAppObjectsDictionary.h"
#include "AppEngineAngelScript/IASScript.h"
#include "AppEngineAngelScript/Model/CASAppScriptEngine.h"
#include "AppEngineAngelScript/ScriptCallingConvention.h"
#include "Tests/AppEngineAngelScript/CASEngineHarness.h"
#include "Tests/AppEngineAngelScript/Model/ScriptTestCollection.h"
#include "Core/CMemMessageLog.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CDataModelPersistencyPolicy.h"
#include "DataModel/CModelSerializationFactory.h"
#include "DataModel/CObjectsGroup.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::Test {

// A skin model's objects as the model serialization factory exposes them; the model
// objects live as long as the dictionary.
class CAppScriptTestModel
{
public:
    // The policy (not owned, may be null) decides what the model's groups save and load.
    explicit CAppScriptTestModel(DataModel::CDataModelPersistencyPolicy* policy = nullptr) : m_Factory(policy) {}

    DataModel::Objects::CCaptureParam* AddParam(const std::string& id, double value = 0.0)
    {
        auto* param = new DataModel::Objects::CCaptureParam();
        param->GetInfo().SetMaxValue(10.0);
        param->SetValue(value);
        EXPECT_TRUE(objects.AddObject(id.c_str(), m_Factory.CreateValueDeSerializer(param, 1, 0), 1)) << id;
        return param;
    }

    DataModel::Objects::CCaptureString* AddString(const std::string& id, const char* text)
    {
        auto* string = new DataModel::Objects::CCaptureString(text);
        EXPECT_TRUE(objects.AddObject(id.c_str(), m_Factory.CreateValueDeSerializer2(string, 1, 0), 1)) << id;
        return string;
    }

    CScriptTestCollection* AddCollection(const std::string& id, std::int32_t count)
    {
        auto* collection = new CScriptTestCollection(count);
        EXPECT_TRUE(objects.AddObject(id.c_str(), m_Factory.CreateConstCollectionObject(collection, 1, 0), 1))
            << id;
        return collection;
    }

    // A group of objects already in the model; the group itself stays the caller's.
    void AddGroup(const std::string& id, DataModel::CObjectsGroup& group,
                  std::initializer_list<const char*> members)
    {
        for (const char* member : members)
            EXPECT_TRUE(group.AddObject(member, objects.GetObject(member))) << member;
        EXPECT_TRUE(objects.AddObject(id.c_str(), m_Factory.CreateObjectsGroupDeSerializer(&group, 0, 0), 1))
            << id;
    }

    AppEngine::CAppObjectsDictionary objects;

private:
    DataModel::CModelSerializationFactory m_Factory;
};

// An application engine initialised with the framework's registrations in the native
// or the generic calling convention; its messages go to a memory log.
class CAppScriptTestEngine
{
public:
    explicit CAppScriptTestEngine(bool generic = false) : engine(&log)
    {
        AngelScriptEngine::ForceGenericCallingConvention(generic);
        initialised = engine.Init(nullptr);
        AngelScriptEngine::ForceGenericCallingConvention(false);
    }

    // Declares the model's classes, binds it and builds whatever code was added.
    bool Bind(const Runtime::IConstDynamicObjectsDictionary& objects)
    {
        return engine.DeclareModelClasses(objects, &log) && engine.SetModel(objects, &log);
    }

    // True when the statements compile and run to their end.
    bool Run(const std::string& code) { return RunScript(engine.GetEngine(), code); }

    // The snippet's boolean result; false also when it does not compile or finish.
    bool Check(const std::string& code) { return CheckScript(engine.GetEngine(), code); }

    // The texts logged with the type (0 error, 1 warning, 2 information), in order.
    std::vector<std::string> Messages(int type) const { return LoggedTexts(log, type); }

    // Every message, one a line, for failure reports.
    std::string AllMessages() const
    {
        std::string text;
        for (unsigned int i = 0; i < log.Count(); ++i)
            text += std::string(log.GetMessageText(i)) + "\n";
        return text;
    }

    // True when some error message contains the text.
    bool LoggedError(const std::string& text) const
    {
        for (const std::string& message : Messages(0))
            if (message.find(text) != std::string::npos)
                return true;
        return false;
    }

    // The declaration of a registered global's type ("Cv::Param"), "" when absent.
    std::string GlobalType(const char* name)
    {
        AS_NAMESPACE_QUALIFIER asIScriptEngine* scriptEngine = engine.GetScriptEngine();
        const int index = scriptEngine->GetGlobalPropertyIndexByName(name);
        int typeId = 0;
        if (index < 0 || scriptEngine->GetGlobalPropertyByIndex(index, nullptr, nullptr, &typeId) < 0)
            return "";
        return scriptEngine->GetTypeDeclaration(typeId, true);
    }

    CoreUtilities::CMemMessageLog log;
    AppEngineAngelScript::CASAppScriptEngine engine;
    bool initialised = false;
};

} // namespace Corvel::Test
