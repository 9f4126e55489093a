#pragma once

#include "AppEngine/GUIActions/CBaseGUIAction.h"
#include "Core/CCharString.h"
#include "DataModel/IDisconnect.h"
#include "Runtime/IDynamicObject.h"

namespace Corvel::AppEngine::GUIActions
{

// Loads a model object from a file: an object file whose tags match (see
// SaveObjectToFile), the object's own file format, or, for the applicative type
// "system::filepath", the path itself into a string.
class CObjectFileLoader : public virtual Core::IDisconnect
{
public:
    void SetApplicativeType(const char* type) { m_ApplicativeType = type; }
    void SetLoadContext(const char* context) { m_LoadContext = context; }
    void SetObject(Runtime::IDynamicObject* target) { m_pTarget = target; }
    // The skin model's "alive" parameter, lowered while the object changes.
    void SetAliveParam(IParam* param) { m_pAliveParam = param; }
    void Disconnect() override;

    // False, with the object unchanged, without an object and for a file that cannot be
    // read, is malformed or carries other tags.
    bool LoadFromFile(const char* path);

private:
    bool LoadObjectFile(const char* path);

    Core::CCharString m_ApplicativeType;
    Core::CCharString m_LoadContext;
    Runtime::IDynamicObject* m_pTarget = nullptr; // not owned
    IParam* m_pAliveParam = nullptr;              // not owned
};

// Writes the object to the path: through its own file saver when it has one that
// succeeds, otherwise as an object file (root "Export": "applicative_type", "data_type",
// the object's kind, and its value under "content"). No file is written when the
// document cannot be built.
bool SaveObjectToFile(Runtime::IDynamicObject& object, const char* path, const char* applicativeType,
                      const char* saveContext);

} // namespace Corvel::AppEngine::GUIActions
