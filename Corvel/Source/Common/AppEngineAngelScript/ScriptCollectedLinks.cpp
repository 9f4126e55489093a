#include "AppEngineAngelScript/ScriptCollectedLinks.h"

namespace Corvel::AngelScriptEngine {

namespace {

// The behaviour through which the collector makes an object of the type drop its references.
AS_NAMESPACE_QUALIFIER asIScriptFunction* ReleaseReferencesBehaviour(AS_NAMESPACE_QUALIFIER asITypeInfo* type)
{
    if (type == nullptr)
        return nullptr;
    for (AS_NAMESPACE_QUALIFIER asUINT index = 0; index < type->GetBehaviourCount(); ++index)
    {
        AS_NAMESPACE_QUALIFIER asEBehaviours behaviour = AS_NAMESPACE_QUALIFIER asBEHAVE_CONSTRUCT;
        AS_NAMESPACE_QUALIFIER asIScriptFunction* function = type->GetBehaviourByIndex(index, &behaviour);
        if (behaviour == AS_NAMESPACE_QUALIFIER asBEHAVE_RELEASEREFS)
            return function;
    }
    return nullptr;
}

} // namespace

void ReleaseLinksBetweenCollectedObjects(AS_NAMESPACE_QUALIFIER asIScriptEngine& engine)
{
    AS_NAMESPACE_QUALIFIER asIScriptContext* context = engine.CreateContext();
    if (context == nullptr)
        return;
    // The collector keeps its own reference to every object it lists, so none is freed
    // while the links go; with its automatic steps held off, its list stays as it is.
    const AS_NAMESPACE_QUALIFIER asPWORD automatic =
        engine.GetEngineProperty(AS_NAMESPACE_QUALIFIER asEP_AUTO_GARBAGE_COLLECT);
    engine.SetEngineProperty(AS_NAMESPACE_QUALIFIER asEP_AUTO_GARBAGE_COLLECT, 0);
    for (AS_NAMESPACE_QUALIFIER asUINT index = 0;; ++index)
    {
        void* object = nullptr;
        AS_NAMESPACE_QUALIFIER asITypeInfo* type = nullptr;
        if (engine.GetObjectInGC(index, nullptr, &object, &type) < 0)
            break;
        AS_NAMESPACE_QUALIFIER asIScriptFunction* release = ReleaseReferencesBehaviour(type);
        if (object == nullptr || release == nullptr || context->Prepare(release) < 0)
            continue;
        context->SetObject(object);
        // The behaviour takes the engine, as the collector passes it.
        if (release->GetParamCount() == 1)
            context->SetArgAddress(0, &engine);
        context->Execute();
    }
    context->Release();
    engine.SetEngineProperty(AS_NAMESPACE_QUALIFIER asEP_AUTO_GARBAGE_COLLECT, automatic);
}

} // namespace Corvel::AngelScriptEngine
