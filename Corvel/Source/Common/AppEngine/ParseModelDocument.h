#pragma once

namespace Corvel::Core
{
class IMessageLog;
}

namespace Corvel::AppEngine
{

class ICustomAppModel;
class ISkinModel;

// Called before the document is read, so that the caller can add action types and
// variables for it.
using ModelDocumentHook = void (*)(ICustomAppModel* model, const char* path);

// Reads a model document into the model with both passes: only what the document and
// its users refer to is built. Messages go to the log; false when either pass failed
// (or without model or log). The hook may be null.
bool ParseModelDocument(const char* path, ISkinModel* model, Core::IMessageLog* log,
                        ModelDocumentHook hook = nullptr);

} // namespace Corvel::AppEngine
