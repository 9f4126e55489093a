#pragma once

namespace Corvel::Core {
class IMessageLog;
}

namespace Corvel::AngelScriptEngine {

// A compiled script snippet. It belongs to the engine that compiled it and must be
// deleted before that engine is reset, initialised again or destroyed.
class IASScript
{
public:
    // Runs the snippet; true when it finished. A non-null log receives the messages
    // of this run in place of the engine's own.
    virtual bool Execute(Core::IMessageLog* log) = 0;
    // Runs the snippet; true when it finished and returns a value of the given type,
    // which is then copied to the result address (a handle gains one reference).
    virtual bool Evaluate(void* result, int typeId, Core::IMessageLog* log) = 0;
    virtual ~IASScript() = default;
};

} // namespace Corvel::AngelScriptEngine
