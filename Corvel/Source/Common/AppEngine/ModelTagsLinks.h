#pragma once

namespace Corvel::AppEngine
{

class CSkinModelFactory;
class CSkinParser;

// Registers on the parser the start handlers of the MODEL tags that create links and
// connections between model objects.
void RegisterLinkTags(CSkinModelFactory& factory, CSkinParser& parser);

} // namespace Corvel::AppEngine
