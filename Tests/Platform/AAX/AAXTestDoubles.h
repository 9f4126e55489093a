/*
 * Supplies the fake host side and the sample parameters that the tests plug into the AAX classes.
 * The recording classes append what they receive to public vectors, which a test reads or clears
 * between steps, and mostly answer with success. CTestParameter joins the linear taper and the
 * number display into a ready double parameter. The controller hands out whatever automation
 * delegate the test has stored in it, so one fixture can watch both packets and automation calls.
 */
#pragma once

// Small host-side objects and delegates for tests of the AAX layer's bases.

#include "Platform/AAX/AAX_CParameter.h"
#include "Platform/AAX/AAX_IAutomationDelegate.h"
#include "Platform/AAX/AAX_IController.h"
#include "Platform/AAX/AAX_IHostServices.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace AAXTest
{

// Linear between minimum and maximum.
class CLinearTaper : public AAX_ITaperDelegate<double>
{
public:
    // The two bounds must differ, because RealToNormalized divides by their distance.
    CLinearTaper(double minimum, double maximum) : mMinimum(minimum), mMaximum(maximum) {}
    AAX_ITaperDelegate<double>* Clone() const override { return new CLinearTaper(*this); }
    double GetMaximumValue() const override { return mMaximum; }
    double GetMinimumValue() const override { return mMinimum; }
    // A NaN comes out as the minimum, since fmax returns its other argument when one is NaN.
    double ConstrainRealValue(double value) const override { return std::fmin(std::fmax(value, mMinimum), mMaximum); }
    // Does not clamp: over 0 to 10, a normalized 0.5 gives 5 and 1.5 gives 15.
    double NormalizedToReal(double normalized) const override { return mMinimum + normalized * (mMaximum - mMinimum); }
    // Inverse of NormalizedToReal; over 0 to 4, a real 1 gives 0.25.
    double RealToNormalized(double real) const override { return (real - mMinimum) / (mMaximum - mMinimum); }

private:
    double mMinimum;
    double mMaximum;
};

// "%g" text in the "C" locale.
class CNumberDisplay : public AAX_IDisplayDelegate<double>
{
public:
    AAX_IDisplayDelegate<double>* Clone() const override { return new CNumberDisplay(*this); }
    // "%g" keeps six significant digits and drops trailing zeros, so 5.0 becomes "5". The buffer
    // is far longer than such a text can get.
    bool ValueToString(double value, AAX_CString* text) const override
    {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%g", value);
        text->Set(buffer);
        return true;
    }
    // Formats in full first, then cuts. A negative limit counts as zero, because casting it
    // straight to unsigned would turn -1 into a huge limit.
    bool ValueToString(double value, std::int32_t maxChars, AAX_CString* text) const override
    {
        ValueToString(value, text);
        text->Truncate(static_cast<std::uint32_t>(maxChars < 0 ? 0 : maxChars));
        return true;
    }
    // Succeeds if a number stands at the start, so "3 dB" reads as 3. Without one, strtod leaves
    // end at the start of the text, and the result is false with *value untouched.
    bool StringToValue(const AAX_CString& text, double* value) const override
    {
        char* end = nullptr;
        const double parsed = std::strtod(text.Get(), &end);
        if (end == text.Get())
            return false;
        *value = parsed;
        return true;
    }
};

// A parameter whose identifier also serves as its name. The taper and display are temporaries that
// end with the base constructor call. The using declarations make three base members public so
// that tests can call them directly.
class CTestParameter : public AAX_CParameter<double>
{
public:
    CTestParameter(const char* identifier, double minimum = 0.0, double maximum = 10.0, double defaultValue = 0.0,
                   int* destroyed = nullptr)
        : AAX_CParameter<double>(identifier, AAX_CString(identifier), defaultValue, CLinearTaper(minimum, maximum),
                                 CNumberDisplay(), true),
          mDestroyed(destroyed)
    {
    }
    // Counts destructions, which lets a test see when an owner deletes the parameter. The counter
    // must outlive the parameter; null turns the counting off.
    ~CTestParameter() override
    {
        if (mDestroyed)
            ++*mDestroyed;
    }
    using AAX_CParameter<double>::ExchangeAutomationDelegate;
    using AAX_CParameter<double>::FindShortenedNameIndex;
    using AAX_CParameter<double>::ReplaceShortenedName;

private:
    int* mDestroyed;
};

// Records every call as "<call> <identifier> [value]".
class CRecordingAutomation : public AAX_IAutomationDelegate
{
public:
    AAX_Result RegisterParameter(AAX_CParamID id) override { return Record("register", id); }
    AAX_Result UnregisterParameter(AAX_CParamID id) override { return Record("unregister", id); }
    // Only notes the request and never passes the value on, so the parameter keeps its old value
    // unless the test plays the host and updates it.
    AAX_Result PostSetValueRequest(AAX_CParamID id, double value) const override { return Record("request", id, value); }
    AAX_Result PostCurrentValue(AAX_CParamID id, double value) const override { return Record("current", id, value); }
    AAX_Result PostTouchRequest(AAX_CParamID id) override { return Record("touch", id); }
    AAX_Result PostReleaseRequest(AAX_CParamID id) override { return Record("release", id); }
    // Reports every parameter as untouched and leaves no entry in calls.
    AAX_Result GetTouchState(AAX_CParamID, bool* touched) override
    {
        *touched = false;
        return AAX_SUCCESS;
    }

    // Mutable because the const post methods record here too.
    mutable std::vector<std::string> calls;

private:
    // A negative value means that the call has none, which is why the default is -1. For example,
    // "request", "Volume" and 0.1 give "request Volume 0.100", while a touch gives "touch Volume".
    AAX_Result Record(const char* what, AAX_CParamID id, double value = -1.0) const
    {
        std::string call = std::string(what) + " " + id;
        if (value >= 0.0)
        {
            char buffer[32];
            std::snprintf(buffer, sizeof(buffer), " %.3f", value);
            call += buffer;
        }
        calls.push_back(call);
        return AAX_SUCCESS;
    }
};

// Keeps each failed assertion as "file: note" and drops the line number. Both strings must be
// non-null, as they are turned into std::string.
class CRecordingHostServices : public AAX_IHostServices
{
public:
    AAX_Result HandleAssertFailure(const char* file, std::int32_t, const char* note) override
    {
        reports.push_back(std::string(file) + ": " + note);
        return AAX_SUCCESS;
    }
    std::vector<std::string> reports;
};

// A controller that keeps every packet posted to it.
class CRecordingController : public AAX_IController
{
public:
    struct SPacket
    {
        AAX_CFieldIndex field;
        std::vector<std::uint8_t> payload;
    };

    AAX_Result GetSampleRate(AAX_CSampleRate* rate) const override
    {
        *rate = 48000.0f;
        return AAX_SUCCESS;
    }
    AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const override
    {
        *format = 0x10002;
        return AAX_SUCCESS;
    }
    AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const override
    {
        *format = 0x10002;
        return AAX_SUCCESS;
    }
    AAX_Result GetSignalLatency(std::int32_t* samples) const override
    {
        *samples = latency;
        return AAX_SUCCESS;
    }
    AAX_Result SetSignalLatency(std::int32_t samples) override
    {
        latency = samples;
        return AAX_SUCCESS;
    }
    // The refusal comes first, so a failed post leaves nothing in packets. The bytes are copied,
    // so a test can read them after the caller has reused its buffer.
    AAX_Result PostPacket(AAX_CFieldIndex field, const void* payload, std::uint32_t size) override
    {
        if (failPosts)
            return AAX_ERROR_POST_PACKET_FAILED;
        const auto* bytes = static_cast<const std::uint8_t*>(payload);
        packets.push_back(SPacket{field, std::vector<std::uint8_t>(bytes, bytes + size)});
        return AAX_SUCCESS;
    }
    // Keeps the type alone; the data and its size are ignored.
    AAX_Result SendNotification(AAX_CTypeID type, const void*, std::uint32_t) override
    {
        notifications.push_back(type);
        return AAX_SUCCESS;
    }
    AAX_ITransport* GetTransport() const override { return nullptr; }
    AAX_IAutomationDelegate* GetAutomationDelegate() const override { return automation; }

    // Borrowed, and null until a test sets it. Set it before initializing an effect that should
    // pick it up.
    AAX_IAutomationDelegate* automation = nullptr;
    std::int32_t latency = 0;
    bool failPosts = false;
    std::vector<SPacket> packets;
    std::vector<AAX_CTypeID> notifications;
};

} // namespace AAXTest
