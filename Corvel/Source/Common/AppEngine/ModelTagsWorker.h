#pragma once

#include "Core/IConstNamedAttributes.h"

namespace Corvel::AppEngine
{

class CSkinModelFactory;
class CSkinParser;

// Registers on the parser the start handlers of the WORKER_MODEL tag, which builds a part of the model on a thread of its own.
void RegisterWorkerModelTag(CSkinModelFactory& factory, CSkinParser& parser);

// The WORKER_MODEL start handler: builds the worker's model from its own file, hands
// the worker to the factory's model and queues its start after the build. False only
// without "src"; every other failure is a message in the log.
bool StartWorkerModel(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes);

} // namespace Corvel::AppEngine
