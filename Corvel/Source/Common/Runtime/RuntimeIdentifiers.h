#pragma once

// Process-wide identifier texts of the runtime. They are constant-initialised, so
// static initialisers of any unit may read them.

namespace Corvel::Runtime {

extern const char kDynamicObjectInterfaceID[];      // IDynamicObject
extern const char kNamedObjectsFactoryInterfaceID[]; // INamedObjectsFactory
extern const char kFloatTypeID[];
extern const char kDoubleTypeID[];
extern const char kCharTypeID[];
// Object type of the clipboard entry that carries a hosted plug-in slot's name.
extern const char kPluginNameClipboardTypeID[];

} // namespace Corvel::Runtime
