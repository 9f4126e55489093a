#pragma once

namespace Corvel::AppEngine
{

class CSkinModelFactory;
class CSkinParser;

// Registers on the parser the start handlers of the MODEL tags that create actions, action triggers and timers.
void RegisterActionTags(CSkinModelFactory& factory, CSkinParser& parser);

} // namespace Corvel::AppEngine
