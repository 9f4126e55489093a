#pragma once

// A parameter of value type T: identifier, names, real value and default, and the taper and
// display delegates (owned clones) that turn values into normalised values and text.
//
// The names are not guarded here: a subclass that renames a parameter while hosts read its
// names overrides Name, ShortenedName and SetName and guards them itself. Values are atomics:
// hosts update them from their own threads.

#include "Platform/AAX/AAX.h"
#include "Platform/AAX/AAX_CHostServices.h"
#include "Platform/AAX/AAX_CString.h"
#include "Platform/AAX/AAX_IAutomationDelegate.h"
#include "Platform/AAX/AAX_IDisplayDelegate.h"
#include "Platform/AAX/AAX_IParameter.h"
#include "Platform/AAX/AAX_ITaperDelegate.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

template <typename T>
class AAX_CParameter : public AAX_IParameter
{
public:
    // The identifier keeps at most AAX_MAX_PARAMETER_ID_LENGTH characters; a longer one is cut
    // and the cut is reported to the host's assertion handler.
    AAX_CParameter(AAX_CParamID identifier, const AAX_CString& name, T defaultValue,
                   const AAX_ITaperDelegate<T>& taperDelegate, const AAX_IDisplayDelegate<T>& displayDelegate,
                   bool automatable = false)
        : mIdentifier(identifier ? identifier : ""),
          mName(name),
          mTaper(taperDelegate.Clone()),
          mDisplay(displayDelegate.Clone()),
          mAutomatable(automatable)
    {
        if (mIdentifier.size() > static_cast<std::size_t>(AAX_MAX_PARAMETER_ID_LENGTH))
        {
            mIdentifier.resize(AAX_MAX_PARAMETER_ID_LENGTH);
            AAX_CHostServices::HandleAssertFailure("AAX_CParameter", __LINE__,
                                                   "identifier length <= AAX_MAX_PARAMETER_ID_LENGTH");
        }
        const T constrained = mTaper ? mTaper->ConstrainRealValue(defaultValue) : defaultValue;
        mDefaultValue.store(constrained);
        mValue.store(constrained);
    }

    ~AAX_CParameter() override = default;

    AAX_CParameter(const AAX_CParameter&) = delete;
    AAX_CParameter& operator=(const AAX_CParameter&) = delete;

    // AAX_IParameter
    AAX_CParamID Identifier() const override { return mIdentifier.c_str(); }
    AAX_CString Name() const override { return mName; }
    void SetName(const AAX_CString& name) override { mName = name; }

    // The full name when length is negative, at least the name's length, or no short names
    // exist; else the stored short name of the greatest length not above length, or, when
    // all are longer, the shortest one.
    AAX_CString ShortenedName(std::int32_t length) const override
    {
        const std::int32_t index = FindShortenedNameIndex(length);
        return index < 0 ? mName : mShortenedNames[static_cast<std::size_t>(index)];
    }
    void AddShortenedName(const AAX_CString& name) override { mShortenedNames.push_back(name); }
    void ClearShortenedNames() override { mShortenedNames.clear(); }

    bool Automatable() const override { return mAutomatable; }
    void SetAutomationDelegate(AAX_IAutomationDelegate* delegate) override
    {
        AAX_IAutomationDelegate* previous = mAutomationDelegate.exchange(delegate);
        if (previous == delegate)
            return;
        if (previous)
            previous->UnregisterParameter(Identifier());
        if (delegate)
            delegate->RegisterParameter(Identifier());
    }
    void Touch() override
    {
        if (AAX_IAutomationDelegate* delegate = mAutomationDelegate.load())
            delegate->PostTouchRequest(Identifier());
    }
    void Release() override
    {
        if (AAX_IAutomationDelegate* delegate = mAutomationDelegate.load())
            delegate->PostReleaseRequest(Identifier());
    }

    void SetNormalizedValue(double normalizedValue) override
    {
        RequestNormalizedValue(std::clamp(normalizedValue, 0.0, 1.0));
    }
    double GetNormalizedValue() const override { return mTaper ? mTaper->RealToNormalized(mValue.load()) : 0.0; }
    void SetNormalizedDefaultValue(double normalizedValue) override
    {
        if (mTaper)
            mDefaultValue.store(mTaper->NormalizedToReal(std::clamp(normalizedValue, 0.0, 1.0)));
    }
    double GetNormalizedDefaultValue() const override
    {
        return mTaper ? mTaper->RealToNormalized(mDefaultValue.load()) : 0.0;
    }
    void SetToDefaultValue() override { SetValue(mDefaultValue.load()); }

    // The value becomes the taper's real value; when it changed or a notification is due,
    // the host hears of it through the automation delegate.
    void UpdateNormalizedValue(double normalizedValue) override
    {
        if (!mTaper)
            return;
        const T newValue = mTaper->NormalizedToReal(normalizedValue);
        const T oldValue = mValue.exchange(newValue);
        if (mNeedNotify.load() || !(oldValue == newValue))
        {
            if (AAX_IAutomationDelegate* delegate = mAutomationDelegate.load())
                delegate->PostCurrentValue(Identifier(), normalizedValue);
        }
        mNeedNotify.store(false);
    }

    void SetNumberOfSteps(std::uint32_t steps) override { mNumberOfSteps.store(steps); }
    std::uint32_t GetNumberOfSteps() const override { return mNumberOfSteps.load(); }
    void SetType(AAX_EParameterType type) override { mType.store(type); }
    AAX_EParameterType GetType() const override { return mType.load(); }

    bool GetValueString(AAX_CString* valueString) const override
    {
        return valueString && mDisplay && mDisplay->ValueToString(mValue.load(), valueString);
    }
    bool GetValueString(std::int32_t maxNumChars, AAX_CString* valueString) const override
    {
        return valueString && mDisplay && mDisplay->ValueToString(mValue.load(), maxNumChars, valueString);
    }
    bool GetNormalizedValueFromString(const AAX_CString& valueString, double* normalizedValue) const override
    {
        T value{};
        if (!normalizedValue || !mDisplay || !mTaper || !mDisplay->StringToValue(valueString, &value))
            return false;
        *normalizedValue = mTaper->RealToNormalized(mTaper->ConstrainRealValue(value));
        return true;
    }
    bool GetValueAsDouble(double* value) const override
    {
        if (!value)
            return false;
        *value = static_cast<double>(mValue.load());
        return true;
    }
    bool SetValueWithDouble(double value) override
    {
        SetValue(static_cast<T>(value));
        return true;
    }

    // Typed access.
    T GetValue() const { return mValue.load(); }
    // Asks for the constrained value as SetNormalizedValue does.
    void SetValue(T value)
    {
        if (mTaper)
            RequestNormalizedValue(mTaper->RealToNormalized(mTaper->ConstrainRealValue(value)));
    }
    T GetDefaultValue() const { return mDefaultValue.load(); }
    void SetDefaultValue(T value) { mDefaultValue.store(mTaper ? mTaper->ConstrainRealValue(value) : value); }
    const AAX_ITaperDelegate<T>* TaperDelegate() const { return mTaper.get(); }
    const AAX_IDisplayDelegate<T>* DisplayDelegate() const { return mDisplay.get(); }
    void SetTaperDelegate(const AAX_ITaperDelegate<T>& delegate) { mTaper.reset(delegate.Clone()); }
    void SetDisplayDelegate(const AAX_IDisplayDelegate<T>& delegate) { mDisplay.reset(delegate.Clone()); }
    AAX_IAutomationDelegate* GetAutomationDelegate() const { return mAutomationDelegate.load(); }

    // A due notification makes the next UpdateNormalizedValue report its value even when it
    // did not change.
    void SetNeedNotify(bool needNotify) { mNeedNotify.store(needNotify); }
    bool GetNeedNotify() const { return mNeedNotify.load(); }

protected:
    // Index of the stored short name that ShortenedName (length) gives; -1 for the full name.
    std::int32_t FindShortenedNameIndex(std::int32_t length) const
    {
        if (length < 0 || mShortenedNames.empty() || length >= static_cast<std::int32_t>(mName.Length()))
            return -1;
        std::int32_t best = -1;
        std::int32_t shortest = -1;
        for (std::size_t i = 0; i < mShortenedNames.size(); ++i)
        {
            const auto size = static_cast<std::int32_t>(mShortenedNames[i].Length());
            const auto index = static_cast<std::int32_t>(i);
            if (size <= length && (best < 0 || size > static_cast<std::int32_t>(mShortenedNames[best].Length())))
                best = index;
            if (shortest < 0 || size < static_cast<std::int32_t>(mShortenedNames[shortest].Length()))
                shortest = index;
        }
        return best >= 0 ? best : shortest;
    }
    std::int32_t NumberOfShortenedNames() const { return static_cast<std::int32_t>(mShortenedNames.size()); }
    // Replaces the stored short name at index (from FindShortenedNameIndex); false when out of range.
    bool ReplaceShortenedName(std::int32_t index, const AAX_CString& name)
    {
        if (index < 0 || index >= NumberOfShortenedNames())
            return false;
        mShortenedNames[static_cast<std::size_t>(index)] = name;
        return true;
    }
    // Swaps the automation delegate without registering or unregistering: for a call the
    // host must not hear of. Returns the previous delegate.
    AAX_IAutomationDelegate* ExchangeAutomationDelegate(AAX_IAutomationDelegate* delegate)
    {
        return mAutomationDelegate.exchange(delegate);
    }
    // Stores a value without telling anyone.
    void StoreValue(T value) { mValue.store(value); }

private:
    // Through the host when it automates the parameter; else taken at once and reported.
    void RequestNormalizedValue(double normalizedValue)
    {
        if (AAX_IAutomationDelegate* delegate = mAutomationDelegate.load())
        {
            delegate->PostSetValueRequest(Identifier(), normalizedValue);
            return;
        }
        mNeedNotify.store(true);
        UpdateNormalizedValue(normalizedValue);
    }

    std::string mIdentifier;
    AAX_CString mName;
    std::vector<AAX_CString> mShortenedNames;
    std::unique_ptr<AAX_ITaperDelegate<T>> mTaper;
    std::unique_ptr<AAX_IDisplayDelegate<T>> mDisplay;
    std::atomic<AAX_IAutomationDelegate*> mAutomationDelegate{nullptr};
    std::atomic<bool> mNeedNotify{false};
    std::atomic<T> mValue{};
    std::atomic<T> mDefaultValue{};
    std::atomic<std::uint32_t> mNumberOfSteps{128};
    std::atomic<AAX_EParameterType> mType{AAX_eParameterType_Continuous};
    bool mAutomatable;
};
