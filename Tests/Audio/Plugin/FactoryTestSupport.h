#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "Math/CConstantFunction.h"

namespace Corvel::Test {

// Where and in which order the tracked curves of a test were destroyed. Sized up front
// so that recording allocates nothing and needs no lock on any thread.
class CDestructionLog
{
public:
    explicit CDestructionLog(int capacity) : m_Threads(capacity), m_Order(capacity, -1) {}

    int NextSerial() { return m_NextSerial.fetch_add(1); }
    int GetCreated() const { return m_NextSerial.load(); }
    int GetDestroyed() const { return m_Destroyed.load(); }

    void Record(int serial)
    {
        m_Threads[serial] = std::this_thread::get_id();
        m_Order[m_Destroyed.fetch_add(1)] = serial;
    }

    std::thread::id GetThread(int serial) const { return m_Threads[serial]; }
    // The serial destroyed at that position.
    int GetSerialAt(int position) const { return m_Order[position]; }

private:
    std::atomic<int> m_NextSerial{0};
    std::atomic<int> m_Destroyed{0};
    std::vector<std::thread::id> m_Threads;
    std::vector<int> m_Order;
};

// A curve whose clones are numbered in creation order and record their destruction;
// the object a writer hands in is not tracked, only the copies the factory makes.
class CTrackedCurve : public Math::CConstantFunction
{
public:
    CTrackedCurve(CDestructionLog& log, double value) : CConstantFunction(value), m_Log(log) {}
    CTrackedCurve(const CTrackedCurve& other)
        : IFunction(), CConstantFunction(other), m_Log(other.m_Log), m_Serial(other.m_Log.NextSerial())
    {
    }
    ~CTrackedCurve() override
    {
        if (m_Serial >= 0)
            m_Log.Record(m_Serial);
    }

    Math::IFunction* Clone() const override { return new CTrackedCurve(*this); }
    int GetSerial() const { return m_Serial; }

private:
    CDestructionLog& m_Log;
    int m_Serial = -1;
};

inline int SerialOf(const Math::IFunction& function)
{
    return dynamic_cast<const CTrackedCurve&>(function).GetSerial();
}

} // namespace Corvel::Test
