#pragma once

#include <type_traits>

#include "DataModel/TICaptureValueFactory.h"
#include "DataModel/TIConstCaptureObjectFactory.h"

namespace Corvel::DataModel {

template <class T, class IConstXInfo>
class TICaptureObjectFactory : public virtual TIConstCaptureObjectFactory<T, IConstXInfo>,
                               public virtual TICaptureValueFactory<T>
{
public:
    // True when the kind takes its value from text (strings) and the value was set;
    // the other kinds ignore text.
    virtual bool SetValueFromText(const char* text) = 0;
};

// SetValueFromText as every factory does it: strings take the text as their value.
template <class T, class IConstXInfo>
bool SetFactoryValueFromText(TICaptureObjectFactory<T, IConstXInfo>& factory, const char* text)
{
    if constexpr (std::is_same_v<T, const char*>)
    {
        factory.SetValue(text);
        return true;
    }
    else
    {
        (void)factory;
        (void)text;
        return false;
    }
}

} // namespace Corvel::DataModel
