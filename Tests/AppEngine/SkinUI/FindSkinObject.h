#pragma once
// The object a skin model holds under an identifier, of the kind asked for; null otherwise.
#include "AppEngine/FindTypedObject.h"
#include "AppEngine/IConstAppObjectsDictionary.h"
#include "AppEngine/ISkinModel.h"

namespace Corvel::Test {

template <class T>
T* FindSkinObject(AppEngine::ISkinModel& model, const char* identifier)
{
    const auto* dictionary = dynamic_cast<const AppEngine::IConstAppObjectsDictionary*>(&model.GetObjects());
    return dictionary != nullptr ? AppEngine::FindTypedObject<T>(*dictionary, identifier, false) : nullptr;
}

} // namespace Corvel::Test
