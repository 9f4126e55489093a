#pragma once

namespace Corvel::AppEngine
{

class CSkinModelFactory;
class CSkinParser;

// Registers on the parser the start handlers of the MODEL tags that create collections, groups and scripts.
void RegisterCollectionTags(CSkinModelFactory& factory, CSkinParser& parser);

} // namespace Corvel::AppEngine
