#pragma once

// A parameter as the host and the effect's parameter manager see it, whatever its value type.

#include "Platform/AAX/AAX.h"
#include "Platform/AAX/AAX_CString.h"

#include <cstdint>

class AAX_IAutomationDelegate;

class AAX_IParameter
{
public:
    virtual ~AAX_IParameter() = default;

    virtual AAX_CParamID Identifier() const = 0;
    // Names are returned as copies: a subclass may change them on another thread.
    virtual AAX_CString Name() const = 0;
    virtual void SetName(const AAX_CString& name) = 0;
    // The best stored short name for at most length characters (see AAX_CParameter).
    virtual AAX_CString ShortenedName(std::int32_t length) const = 0;
    virtual void AddShortenedName(const AAX_CString& name) = 0;
    virtual void ClearShortenedNames() = 0;

    virtual bool Automatable() const = 0;
    // Registers the parameter with the delegate (null: no host automation).
    virtual void SetAutomationDelegate(AAX_IAutomationDelegate* delegate) = 0;
    virtual void Touch() = 0;
    virtual void Release() = 0;

    // Asks for a new value: through the host when an automation delegate is attached, else
    // at once.
    virtual void SetNormalizedValue(double normalizedValue) = 0;
    virtual double GetNormalizedValue() const = 0;
    virtual void SetNormalizedDefaultValue(double normalizedValue) = 0;
    virtual double GetNormalizedDefaultValue() const = 0;
    virtual void SetToDefaultValue() = 0;
    // The host applies a value: the parameter takes it and reports it back when it changed.
    virtual void UpdateNormalizedValue(double normalizedValue) = 0;

    virtual void SetNumberOfSteps(std::uint32_t steps) = 0;
    virtual std::uint32_t GetNumberOfSteps() const = 0;
    virtual void SetType(AAX_EParameterType type) = 0;
    virtual AAX_EParameterType GetType() const = 0;

    virtual bool GetValueString(AAX_CString* valueString) const = 0;
    virtual bool GetValueString(std::int32_t maxNumChars, AAX_CString* valueString) const = 0;
    virtual bool GetNormalizedValueFromString(const AAX_CString& valueString, double* normalizedValue) const = 0;
    virtual bool GetValueAsDouble(double* value) const = 0;
    virtual bool SetValueWithDouble(double value) = 0;
};
