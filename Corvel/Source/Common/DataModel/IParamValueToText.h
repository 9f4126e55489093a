#pragma once

namespace Corvel::DataModel::Objects {

// Turns a parameter value into display text and typed text back into a value.
class IParamValueToText
{
public:
    // The text is new (array new; the caller frees it with delete[]); null only when memory
    // runs out.
    virtual void ValueToText(char*& text, double value) const = 0;
    // True when the text was understood; the value is written only then.
    virtual bool TextToValue(const char* text, double& value) const = 0;
    // A new converter with the same settings, owned by the caller.
    virtual IParamValueToText* Clone() const = 0;
    virtual ~IParamValueToText() = default;
};

} // namespace Corvel::DataModel::Objects
