/*
 * Defines the runtime's identifier texts, ties them to types through TTypeInfo, and registers
 * creators for float, double and char while static initialisers run. The creators compare
 * identifiers with the texts GetID returns, so registration and TTypeInfo must use the same
 * constant for a type, or Create would find the creator and still get null.
 */
#include "Runtime/RuntimeIdentifiers.h"

#include "Runtime/IDynamicObject.h"
#include "Runtime/TStaticFactory.h"
#include "Runtime/TTypeInfo.h"

namespace Corvel::Runtime {

const char kDynamicObjectInterfaceID[] = "{D8677D56-C42F-4831-BB39-F0F1036244A9}";
const char kNamedObjectsFactoryInterfaceID[] = "{DAAB4E88-C323-49DE-A272-A0BB8AD91134}";
const char kFloatTypeID[] = "{D7393EC0-18C1-4733-B0B0-26C5E5CBFBE9}";
const char kDoubleTypeID[] = "{78341601-E4A6-4c98-88F4-79B2619C9AE1}";
const char kCharTypeID[] = "{48317915-FFB3-43b3-BE98-21A9441D79C3}";
const char kPluginNameClipboardTypeID[] = "{A4DF3AE3-ED5B-4804-9290-FDBC9350A708}";

const char* TTypeInfo<IDynamicObject>::GetID() { return kDynamicObjectInterfaceID; }
const char* TTypeInfo<IDynamicObject>::GetName() { return "Runtime::IDynamicObject"; }
const char* TTypeInfo<float>::GetID() { return kFloatTypeID; }
const char* TTypeInfo<float>::GetName() { return "float"; }
const char* TTypeInfo<double>::GetID() { return kDoubleTypeID; }
const char* TTypeInfo<double>::GetName() { return "double"; }
const char* TTypeInfo<char>::GetID() { return kCharTypeID; }
const char* TTypeInfo<char>::GetName() { return "char"; }

// Defined in one unit so that they run in this order when it loads.
template <>
const bool TStaticFactory<float, float>::registered =
    RegisterObjectFactory(kFloatTypeID, kFloatTypeID, &TObjectFactory<float, float>::GetInstance());
// Class and interface are the same type here, so creating with kDoubleTypeID for both gives a new
// double of 0.0. The flag keeps the result of the registration, false if the pair was already
// taken.
template <>
const bool TStaticFactory<double, double>::registered =
    RegisterObjectFactory(kDoubleTypeID, kDoubleTypeID, &TObjectFactory<double, double>::GetInstance());
template <>
const bool TStaticFactory<char, char>::registered =
    RegisterObjectFactory(kCharTypeID, kCharTypeID, &TObjectFactory<char, char>::GetInstance());

} // namespace Corvel::Runtime
