#pragma once

#include <string>

#include "Core/ICommand.h"
#include "DataModel/CCaptureParam.h"

namespace Corvel::Test {

// A listener that appends its letter to a shared log, so a test sees which events
// fired and in which order.
class CEventLogger : public Core::ICommand
{
public:
    CEventLogger(char letter, std::string& log) : m_Letter(letter), m_Log(log) {}
    void Execute() override { m_Log.push_back(m_Letter); }

private:
    char m_Letter;
    std::string& m_Log;
};

// Gives the parameter its range.
inline void SetRange(DataModel::Objects::CCaptureParam& param, double minimum, double maximum)
{
    param.GetInfo().SetMinValue(minimum);
    param.GetInfo().SetMaxValue(maximum);
}

} // namespace Corvel::Test
