#pragma once

// The entry points an AAX bundle's module exports (and nothing else). A host loads
// <Name>.aaxplugin/Contents/x86_64-linux/<Name>.so, calls AAXStartup once with its services
// (may be null), AAXGetEffectDescriptions with a collection to fill each time it scans, and
// AAXShutdown before it unloads the module.

#include "Platform/AAX/AAX.h"

class AAX_ICollection;
class AAX_IHostServices;

#define AAX_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

AAX_MODULE_EXPORT AAX_Result AAXStartup(AAX_IHostServices* hostServices);
AAX_MODULE_EXPORT AAX_Result AAXGetEffectDescriptions(AAX_ICollection* collection);
AAX_MODULE_EXPORT AAX_Result AAXShutdown();

using AAXStartupProc = AAX_Result (*)(AAX_IHostServices*);
using AAXGetEffectDescriptionsProc = AAX_Result (*)(AAX_ICollection*);
using AAXShutdownProc = AAX_Result (*)();
