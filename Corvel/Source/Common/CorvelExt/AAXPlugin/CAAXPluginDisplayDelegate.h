#pragma once

#include <memory>

#include "Core/CCharString.h"
#include "DataModel/IParamValueToText.h"
#include "Platform/AAX/AAX_IDisplayDelegate.h"

namespace CorvelExt::AAXPlugin
{

// Plug-in values as text for the host, through the parameter's own converter and unit.
class CAAXPluginDisplayDelegate : public AAX_IDisplayDelegate<double>
{
public:
    using IParamValueToText = Corvel::DataModel::Objects::IParamValueToText;

    // Takes over the converter (null: no text); copies the unit.
    CAAXPluginDisplayDelegate(IParamValueToText* converter, const char* unit);

    AAX_IDisplayDelegate<double>* Clone() const override;
    // The converter's text, then a blank and the unit when there is one; the text stays
    // untouched without a converter. True in every case.
    bool ValueToString(double value, AAX_CString* valueString) const override;
    // The same text shortened to at most maxNumChars characters.
    bool ValueToString(double value, std::int32_t maxNumChars, AAX_CString* valueString) const override;
    // The converter's reading of the text; false without a converter.
    bool StringToValue(const AAX_CString& valueString, double* value) const override;

private:
    std::unique_ptr<IParamValueToText> m_pConverter;
    Corvel::Core::CCharString m_Unit;
};

} // namespace CorvelExt::AAXPlugin
