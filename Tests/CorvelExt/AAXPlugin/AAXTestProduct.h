#pragma once

// The product that the AAX wrapper's tests build: the functions of
// PluginsFilters/StrumfoldProduct.h are defined once for the whole suite, over a test
// filter that a test may replace.

namespace Corvel::Audio::DSP
{
class IFilter;
}

namespace CorvelExt::AAXPlugin::TestSupport
{

using TestFilterFactory = Corvel::Audio::DSP::IFilter* (*)();

// The next CreateMainFilter calls build their filter with this factory; null restores the
// default: the plug-in core's test filter with 9 input and 3 output parameters.
void SetTestFilterFactory(TestFilterFactory factory);

} // namespace CorvelExt::AAXPlugin::TestSupport
