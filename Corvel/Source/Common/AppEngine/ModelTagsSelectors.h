#pragma once

namespace Corvel::AppEngine
{

class CSkinModelFactory;
class CSkinParser;

// Registers on the parser the start handlers of the MODEL tags that create object selectors and mark objects persistent or exposed.
void RegisterSelectorTags(CSkinModelFactory& factory, CSkinParser& parser);

} // namespace Corvel::AppEngine
