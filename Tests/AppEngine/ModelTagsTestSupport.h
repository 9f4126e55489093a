/*
 * Gives the model tag tests a complete skin model in memory and a fake script engine that records
 * the commands made through it. A test passes the inner markup to Parse or Build; the parser and
 * factory fill the model, and the test looks objects up by name and interface or reads the errors
 * from the recorded log. The engine, its commands and its factory share one list owned by the
 * factory, so run counts can be read there.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/IAppScriptEngine.h"
#include "AppEngine/IAppScriptEngineFactory.h"
#include "Core/ICommand.h"
#include "DataModel/ICaptureCurve.h"
#include "DataModel/ICaptureSurface.h"
#include "DataModel/IConstAction.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Tests/AppEngine/CustomActionTestSupport.h"

namespace Corvel::AppEngine::Test
{

// A skin model with its parser and factory; "required" lists what the document's
// users need ("*" for everything, as a parse without pre-parse does; null: no set).
struct SModelTagsModel
{
    using Messages = std::vector<std::string>;

    // The model's timers run on the given provider (none when null).
    explicit SModelTagsModel(const char* required = "*", System::ITimerProvider* timerProvider = nullptr)
        : timers(timerProvider)
    {
        // The members are already constructed when this body runs, so the factory receives its set
        // before the first parse can start.
        if (required != nullptr)
            factory.RequireObjects(required);
    }

    bool Parse(const std::string& body) { return parser.ParseString(("<MODEL>" + body + "</MODEL>").c_str()); }
    // Parses the body and enables the model, as a loaded skin is.
    bool Build(const std::string& body)
    {
        // The model is enabled even when the parse failed, so the result has to be checked by the
        // caller.
        const bool parsed = Parse(body);
        model.SetEnabled(true);
        return parsed;
    }
    // Executes the model action of that identifier.
    void Run(const char* actionId)
    {
        auto* action = Find<DataModel::Objects::IConstAction>(actionId, DataModel::ModelInterfaceIDs::kConstAction);
        // A fatal assertion leaves Run but not the test that called it, which goes on with its
        // next line.
        ASSERT_NE(action, nullptr) << actionId << " in " << Log();
        action->Execute();
    }

    // Gives null both when no object has the name and when the object lacks the interface. The
    // cast is unchecked, so the interface ID has to be the one that belongs to T.
    template <class T> T* Find(const char* name, const char* interfaceID)
    {
        Runtime::IDynamicObject* object = model.GetObjects().GetObject(name);
        return object == nullptr ? nullptr : static_cast<T*>(object->GetInterface(interfaceID));
    }
    ISkinModel::ICaptureParam* Param(const char* name)
    {
        return Find<ISkinModel::ICaptureParam>(name, DataModel::ModelInterfaceIDs::kParam);
    }
    ISkinModel::IConstCaptureParam* ConstParam(const char* name)
    {
        return Find<ISkinModel::IConstCaptureParam>(name, DataModel::ModelInterfaceIDs::kConstParam);
    }
    DataModel::Objects::ICaptureCurve* Curve(const char* name)
    {
        return Find<DataModel::Objects::ICaptureCurve>(name, DataModel::ModelInterfaceIDs::kCurve);
    }
    DataModel::Objects::IConstCaptureCurve* ConstCurve(const char* name)
    {
        return Find<DataModel::Objects::IConstCaptureCurve>(name, DataModel::ModelInterfaceIDs::kConstCurve);
    }
    DataModel::Objects::ICaptureSurface* Surface(const char* name)
    {
        return Find<DataModel::Objects::ICaptureSurface>(name, DataModel::ModelInterfaceIDs::kSurface);
    }
    DataModel::Objects::IConstCaptureSurface* ConstSurface(const char* name)
    {
        return Find<DataModel::Objects::IConstCaptureSurface>(name, DataModel::ModelInterfaceIDs::kConstSurface);
    }
    ISkinModel::ICaptureString* String(const char* name)
    {
        return Find<ISkinModel::ICaptureString>(name, DataModel::ModelInterfaceIDs::kString);
    }
    // The name must belong to an existing writable parameter, because the result of the lookup is
    // used directly. A read-only one, such as a formula parameter, has to be read through
    // ConstParam.
    double Value(const char* name) { return Param(name)->GetValue(); }
    // The error entries of the log.
    Messages Errors() const
    {
        Messages errors;
        // Searching backwards from position 0 tests the start of the entry alone. The "0:" stays
        // in the result, so expected messages have to include it.
        for (const std::string& message : log.messages)
            if (message.rfind("0:", 0) == 0)
                errors.push_back(message);
        return errors;
    }
    std::string Log() const { return ::testing::PrintToString(log.messages); }

    // The order of these members matters: each is initialised after the ones it points to, the log
    // first and the factory last. Destruction runs the other way, so the log outlives all the
    // others.
    CRecordingLog log;
    System::ITimerProvider* timers;
    CSkinParser parser{&log};
    CSkinModel model{&log, timers, nullptr};
    CSkinModelFactory factory{&log, &parser, &model};
};

// A script engine whose commands count their runs and remember how they were made.
class CCountingEngine : public IAppScriptEngine
{
public:
    struct SMade
    {
        std::string code;
        std::string thisId;
        int line = 0;
        int runs = 0;
    };
    class CCountingCommand : public Core::ICommand
    {
    public:
        // Keeps a reference into the list of records, so the record must stay at its address for
        // as long as the command may run.
        explicit CCountingCommand(SMade& made) : m_Made(made) {}
        void Execute() override { ++m_Made.runs; }

    private:
        SMade& m_Made;
    };

    explicit CCountingEngine(std::vector<SMade>& made) : m_Made(made) {}
    void Disconnect() override {}
    bool SetObjectClass(const char*, const char*) override { return true; }
    bool DeclareModelClasses(const Runtime::IConstDynamicObjectsDictionary&, Core::IMessageLog*) override
    {
        return true;
    }
    bool SetModel(const Runtime::IConstDynamicObjectsDictionary&, Core::IMessageLog*) override
    {
        return true;
    }
    bool AddScriptFile(const char*, Core::IMessageLog*) override { return true; }
    bool AddScriptCode(const char*, const char*, Core::IMessageLog*, int) override { return true; }
    // The one call of this engine that reports failure; the other setup calls and Build succeed
    // without doing anything.
    bool LoadLibrary(const char*) override { return false; }
    Core::ICommand* CreateCommand(const char* code, const char* thisId, const char*, int line) override
    {
        // The record is added first and the command then bound to it, with runs starting at 0. A
        // null thisId is stored as "(none)" to keep it apart from an empty one, while code must
        // not be null. The caller receives a new command.
        m_Made.push_back({code, thisId != nullptr ? thisId : "(none)", line});
        return new CCountingCommand(m_Made.back());
    }
    bool Build(Core::IMessageLog*) override { return true; }

private:
    std::vector<SMade>& m_Made;
};

// Engines from one factory append to the same list, so the 16 reserved places are shared among
// them, and the factory has to outlive its engines and their commands.
class CCountingEngineFactory : public IAppScriptEngineFactory
{
public:
    CCountingEngineFactory() { made.reserve(16); } // commands keep references into the list
    IAppScriptEngine* Create(const SAppScriptEngineOptions*) override { return new CCountingEngine(made); }
    std::vector<CCountingEngine::SMade> made;
};

} // namespace Corvel::AppEngine::Test
