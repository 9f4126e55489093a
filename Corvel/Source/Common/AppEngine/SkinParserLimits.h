#pragma once

#include <cstddef>

// Bounds that keep a hostile or broken skin from exhausting the stack, the memory or
// the time of the loading thread. Each is far above what a real skin needs.
namespace Corvel::AppEngine::SkinParserLimits {

// Live instances of one template: stops a template that instantiates itself.
constexpr int kMaxTemplateInstances = 128;
// Elements open at once, counting those that templates, repeats and includes add.
constexpr int kMaxElementDepth = 512;
// Documents being read at once (the top-level one and the includes inside it).
constexpr int kMaxDocumentDepth = 32;
// Definitions that one element goes through before it reaches an undefined name.
constexpr int kMaxDefinitionChain = 64;
// Iterations of one REPEAT.
constexpr int kMaxRepeatCount = 100000;
// Elements and repeat iterations of one top-level parse, includes and replays counted.
constexpr long kMaxExpandedElements = 250000;
// Bytes of one attribute value after substitution.
constexpr std::size_t kMaxSubstitutedLength = std::size_t(1) << 20;
// Bytes of attribute text that one top-level parse reads and makes by substitution,
// includes and replays counted: all that its variables, templates and definitions
// can store, and the copying it can cost.
constexpr std::size_t kMaxAttributeBytes = std::size_t(32) << 20;
// Items built for one collection times those of the collections around it: nested
// counts multiply.
constexpr long long kMaxNestedItemBuilds = 2000000;
// Entity references the reader expands in one document.
constexpr unsigned kMaxEntityExpansions = 100;

} // namespace Corvel::AppEngine::SkinParserLimits
