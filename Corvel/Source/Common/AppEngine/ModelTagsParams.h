#pragma once

namespace Corvel::AppEngine
{

class CSkinModelFactory;
class CSkinParser;

// Registers on the parser the start handlers of the MODEL tags that create value
// objects: parameters, formula objects, curves, surfaces, strings and properties, and
// the objects derived from other objects over time or by evaluation.
void RegisterValueObjectTags(CSkinModelFactory& factory, CSkinParser& parser);

} // namespace Corvel::AppEngine
