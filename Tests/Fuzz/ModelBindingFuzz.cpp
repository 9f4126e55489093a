// A skin model's identifiers bound to an application script engine: the model tree,
// the generated classes, the globals, the script objects and the collections that grow
// after binding. Whatever the identifiers and declared class names, the binding must
// not crash, must resolve every identifier to a handle of a reference type or to
// nothing, and must leave the engine able to compile scripts.
//
// Input: lines. A line "p<id>" adds a parameter, "s<id>" a string, "c<digit><id>" a
// collection of that many items (grown by one after binding), "k<path>=<class>"
// declares a class for a generic path. Other lines are ignored.

#include "AppEngine/CAppObjectsDictionary.h"
#include "AppEngineAngelScript/Model/CASAppScriptEngine.h"
#include "Core/CMemMessageLog.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CModelSerializationFactory.h"
#include "Tests/AppEngineAngelScript/Model/ScriptTestCollection.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <angelscript/scripthandle.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel;

namespace {

constexpr std::size_t kMaxLines = 48;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CInput input(data, size);
    const std::string text = Fuzz::CText(input.Rest());
    // The probe's own name would clash with a model object of that name.
    if (text.find("_fuzzBindingProbe_") != std::string::npos)
        return 0;
    const std::vector<std::string> lines = Fuzz::Split(text, '\n', kMaxLines);

    DataModel::CModelSerializationFactory factory;
    AppEngine::CAppObjectsDictionary objects;
    std::vector<std::string> identifiers;
    std::vector<Test::CScriptTestCollection*> collections;
    CoreUtilities::CMemMessageLog log;
    auto engine = std::make_unique<AppEngineAngelScript::CASAppScriptEngine>(&log);
    Fuzz::Check(engine->Init(nullptr), "the engine initialises");

    for (const std::string& line : lines)
    {
        if (line.size() < 2)
            continue;
        const char kind = line[0];
        if (kind == 'p')
        {
            auto* param = new DataModel::Objects::CCaptureParam();
            if (objects.AddObject(line.c_str() + 1, factory.CreateValueDeSerializer(param, 1, 0), 1))
                identifiers.push_back(line.substr(1));
        }
        else if (kind == 's')
        {
            auto* string = new DataModel::Objects::CCaptureString("text");
            if (objects.AddObject(line.c_str() + 1, factory.CreateValueDeSerializer2(string, 1, 0), 1))
                identifiers.push_back(line.substr(1));
        }
        else if (kind == 'c' && line.size() > 2 && line[1] >= '0' && line[1] <= '9')
        {
            auto* collection = new Test::CScriptTestCollection(line[1] - '0');
            if (objects.AddObject(line.c_str() + 2, factory.CreateConstCollectionObject(collection, 1, 0), 1))
            {
                identifiers.push_back(line.substr(2));
                collections.push_back(collection);
            }
        }
        else if (kind == 'k')
        {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos)
                engine->SetObjectClass(line.substr(1, equals - 1).c_str(), line.substr(equals + 1).c_str());
        }
    }

    engine->DeclareModelClasses(objects, &log);
    engine->SetModel(objects, &log);
    for (Test::CScriptTestCollection* collection : collections)
        collection->ChangeCount(collection->count + 1);

    Fuzz::Check(engine->AddScriptCode("fuzz", "int _fuzzBindingProbe_;", &log, 0), "code can be added");
    const bool built = engine->Build(&log);
    if (!built)
        for (unsigned int i = 0; i < log.Count(); ++i)
            std::fprintf(stderr, "%s\n", log.GetMessageText(i));
    Fuzz::Check(built, "the binding leaves the engine able to compile a module");
    for (const std::string& identifier : identifiers)
    {
        AS_NAMESPACE_QUALIFIER CScriptHandle handle = engine->GetObjectById(identifier);
        Fuzz::Check(handle.GetRef() == nullptr ||
                        (handle.GetType() != nullptr &&
                         (handle.GetType()->GetFlags() & AS_NAMESPACE_QUALIFIER asOBJ_REF) != 0),
                    "a resolved identifier is a handle of a reference type");
        AS_NAMESPACE_QUALIFIER CScriptHandle byObject =
            engine->GetObjectHandle(objects.GetObject(identifier.c_str()));
        Fuzz::Check(byObject.GetRef() == handle.GetRef(), "an object resolves as its identifier does");
    }
    engine->Disconnect();
    return 0;
}
