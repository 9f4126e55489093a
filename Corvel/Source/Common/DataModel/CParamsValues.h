#pragma once

#include "Containers/IValueVector.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// One double per parameter, handed from the plug-in core to a filter. The count is fixed
// at construction; reads outside it give 0 and writes outside it are ignored. No lock:
// its users guard it.
class CParamsValues : public Containers::IValueVector<double>
{
public:
    // Copies count values from the source, or fills zeros without one.
    explicit CParamsValues(std::int32_t count, const double* source = nullptr);
    CParamsValues(const CParamsValues& other);
    CParamsValues& operator=(const CParamsValues&) = delete;
    ~CParamsValues() override;

    std::int32_t GetCount() const override; // audio thread
    double GetValue(std::int32_t index) const override; // audio thread
    void SetValue(std::int32_t index, double value) override; // audio thread

private:
    std::int32_t m_Count;
    double* m_pValues;
};

} // namespace Corvel::Audio::DSP
