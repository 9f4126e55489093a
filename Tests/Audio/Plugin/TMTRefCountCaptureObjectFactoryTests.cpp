#include "Audio/Plugin/TMTRefCountCaptureObjectFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DataModel/CCurveInfo.h"
#include "DataModel/CCustomPropertyInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/CSurfaceInfo.h"
#include "Math/CConstantBinaryFunction.h"
#include "Math/CConstantFunction.h"
#include "System/CCriticalSection.h"
#include "Tests/Audio/Plugin/FactoryTestSupport.h"
#include "Tests/DataModel/CaptureTestSupport.h"
#include "Tests/DataModel/CustomPropertyTestSupport.h"
#include "Tests/Support/CCountingCommand.h"
#include "Tests/Support/CountingAllocator.h"

namespace Corvel::Audio::Plugin {
namespace {

using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CCustomPropertyInfo;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::CSurfaceInfo;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::IConstCustomPropertyInfo;
using DataModel::Objects::IConstStringInfo;
using DataModel::Objects::IConstSurfaceInfo;
using DataModel::Objects::IDynamicPropertyValue;
using Math::CConstantBinaryFunction;
using Math::CConstantFunction;
using Math::IBinaryFunction;
using Math::IFunction;
using Test::CAllocationCounter;
using Test::CCountingCommand;
using Test::CDestructionLog;
using Test::CEventLogger;
using Test::CTestPropertyValue;
using Test::CTrackedCurve;
using Test::SerialOf;

using CStringFactory = TMTRefCountCaptureObjectFactory<const char*, IConstStringInfo, CStringInfo>;
using CCurveFactory = TMTRefCountCaptureObjectFactory<const IFunction&, IConstCurveInfo, CCurveInfo>;
using CSurfaceFactory = TMTRefCountCaptureObjectFactory<const IBinaryFunction&, IConstSurfaceInfo, CSurfaceInfo>;
using CPropertyFactory =
    TMTRefCountCaptureObjectFactory<const IDynamicPropertyValue&, IConstCustomPropertyInfo, CCustomPropertyInfo>;

// The audio thread's view: the item it would take over now (no reference kept).
template <class Factory>
const void* PeekCurrentItem(Factory& factory)
{
    auto* item = factory.AcquireCurrentItem();
    if (item != nullptr)
        item->Release();
    return item;
}

// Setting the current text creates nothing and tells nobody; null and "" are held
// alike ("") but a null argument never equals the held text.
TEST(TMTRefCountCaptureObjectFactoryTests, StringTableNullEmptyAndEqualTexts)
{
    struct Case
    {
        const char* current;
        const char* set;
        bool newItem;
        const char* held;
    };
    const Case cases[] = {
        {"gain", "gain", false, "gain"},
        {"gain", "Gain", true, "Gain"},
        {"", "", false, ""},
        {"", nullptr, true, ""},
        {nullptr, nullptr, true, ""},
        {"gain", nullptr, true, ""},
        {nullptr, "", false, ""},
    };
    for (const Case& c : cases)
    {
        CStringFactory factory;
        factory.SetValue(c.current);
        factory.ClearValueChanged();
        CCountingCommand changed;
        factory.GetValueChangedEvent().Connect(changed);
        const void* before = PeekCurrentItem(factory);
        factory.SetValue(c.set);
        const std::string label =
            std::string(c.current ? c.current : "<null>") + " -> " + (c.set ? c.set : "<null>");
        EXPECT_EQ(PeekCurrentItem(factory) != before, c.newItem) << label;
        EXPECT_EQ(changed.m_Count, c.newItem ? 1 : 0) << label;
        EXPECT_EQ(factory.IsValueChanged(), c.newItem) << label;
        auto* item = factory.AcquireCurrentItem();
        ASSERT_NE(item->Get(), nullptr) << label;
        EXPECT_STREQ(item->Get(), c.held) << label;
        item->Release();
        // A reader's copy of a held "" is a one-byte text, never null.
        std::unique_ptr<char[]> copy(factory.CreateValue());
        ASSERT_NE(copy, nullptr) << label;
        EXPECT_STREQ(copy.get(), c.held) << label;
    }
}

// Curves and surfaces: only the current object itself is equal; custom properties
// use the value's own test.
TEST(TMTRefCountCaptureObjectFactoryTests, ObjectEqualityByKind)
{
    CCurveFactory curves;
    CConstantFunction line(1.0);
    curves.SetValue(line);
    auto* held = curves.AcquireCurrentItem();
    CCountingCommand curveChanged;
    curves.GetValueChangedEvent().Connect(curveChanged);
    curves.SetValue(held->Get());
    EXPECT_EQ(PeekCurrentItem(curves), held);
    EXPECT_EQ(curveChanged.m_Count, 0);
    CConstantFunction twin(1.0);
    curves.SetValue(twin);
    EXPECT_NE(PeekCurrentItem(curves), held);
    EXPECT_EQ(curveChanged.m_Count, 1);
    held->Release();

    CSurfaceFactory surfaces;
    CConstantBinaryFunction plane(2.0);
    surfaces.SetValue(plane);
    auto* heldPlane = surfaces.AcquireCurrentItem();
    surfaces.SetValue(heldPlane->Get());
    EXPECT_EQ(PeekCurrentItem(surfaces), heldPlane);
    surfaces.SetValue(plane);
    EXPECT_NE(PeekCurrentItem(surfaces), heldPlane);
    heldPlane->Release();

    CPropertyFactory properties;
    properties.SetValue(CTestPropertyValue(1, 2));
    CCountingCommand propertyChanged;
    properties.GetValueChangedEvent().Connect(propertyChanged);
    properties.SetValue(CTestPropertyValue(1, 2));
    EXPECT_EQ(propertyChanged.m_Count, 0) << "an equal value is no change";
    properties.SetValue(CTestPropertyValue(1, 3));
    EXPECT_EQ(propertyChanged.m_Count, 1);
}

// The callback sees every clone before the clone becomes current, so it can
// initialise it; the value handed in is never touched.
TEST(TMTRefCountCaptureObjectFactoryTests, PostCreateCallbackRunsOnEachCloneBeforeItIsCurrent)
{
    class CInitialise : public Core::TIArgCommand<IDynamicPropertyValue*>
    {
    public:
        CInitialise(CPropertyFactory& factory, int& calls) : m_Factory(factory), m_Calls(calls) {}
        void Execute(IDynamicPropertyValue* clone) override
        {
            ++m_Calls;
            auto* current = m_Factory.AcquireCurrentItem();
            m_SawItselfCurrent = current != nullptr && &current->Get() == clone;
            if (current != nullptr)
                current->Release();
            static_cast<CTestPropertyValue*>(clone)->m_B = 99;
        }
        bool m_SawItselfCurrent = false;

    private:
        CPropertyFactory& m_Factory;
        int& m_Calls;
    };

    CPropertyFactory factory;
    int calls = 0;
    auto* callback = new CInitialise(factory, calls);
    factory.SetPostCreateCallback(callback);
    const CTestPropertyValue handedIn(1, 2);
    factory.SetValue(handedIn);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(callback->m_SawItselfCurrent);
    EXPECT_EQ(handedIn.m_B, 2);
    std::unique_ptr<IDynamicPropertyValue> copy(factory.CreateValue());
    EXPECT_EQ(static_cast<CTestPropertyValue*>(copy.get())->m_B, 99);
    // Adopted objects are the caller's own and are not run through it.
    factory.AdoptValue(new CTestPropertyValue(5, 5));
    EXPECT_EQ(calls, 1);
}

// An adopted object becomes current itself; one equal to the current value is
// destroyed the way replaced values are, and nobody hears of it.
TEST(TMTRefCountCaptureObjectFactoryTests, AdoptValueTakesTheObjectOrRetiresAnEqualOne)
{
    const int aliveBefore = CTestPropertyValue::LiveCount();
    {
        CPropertyFactory factory;
        CCountingCommand changed;
        factory.GetValueChangedEvent().Connect(changed);
        auto* adopted = new CTestPropertyValue(3, 4);
        factory.AdoptValue(adopted);
        auto* item = factory.AcquireCurrentItem();
        EXPECT_EQ(&item->Get(), adopted) << "no copy";
        EXPECT_EQ(changed.m_Count, 1);
        factory.ClearValueChanged();

        factory.AdoptValue(new CTestPropertyValue(3, 4));
        EXPECT_EQ(PeekCurrentItem(factory), item);
        EXPECT_EQ(changed.m_Count, 1) << "only the first adoption was announced";
        EXPECT_FALSE(factory.IsValueChanged());
        EXPECT_EQ(CTestPropertyValue::LiveCount(), aliveBefore + 1) << "the equal object is gone";
        item->Release();
        factory.AdoptValue(nullptr);
        EXPECT_EQ(PeekCurrentItem(factory), item);

        CStringFactory strings;
        strings.SetValue("same");
        strings.ClearValueChanged();
        char* text = new char[5]{'s', 'a', 'm', 'e', '\0'};
        strings.AdoptValue(text);
        EXPECT_FALSE(strings.IsValueChanged());
        strings.AdoptValue(Core::DuplicateString("other"));
        EXPECT_TRUE(strings.IsValueChanged());
        std::unique_ptr<char[]> shown(strings.GetValueAsText());
        EXPECT_STREQ(shown.get(), "other");
    }
    EXPECT_EQ(CTestPropertyValue::LiveCount(), aliveBefore);
}

TEST(TMTRefCountCaptureObjectFactoryTests, TextSetsStringsOnlyAndGesturesDoNotNest)
{
    CStringFactory strings;
    EXPECT_EQ(strings.CreateValue(), nullptr) << "nothing before the first value";
    EXPECT_EQ(strings.GetValueAsText(), nullptr);
    EXPECT_TRUE(strings.SetValueFromText("typed"));
    std::unique_ptr<char[]> text(strings.CreateValue());
    EXPECT_STREQ(text.get(), "typed");

    CCurveFactory curves;
    curves.GetInfo().SetName("Response");
    CConstantFunction line(1.0);
    curves.SetValue(line);
    const void* item = PeekCurrentItem(curves);
    curves.ClearValueChanged();
    EXPECT_FALSE(curves.SetValueFromText("2"));
    EXPECT_EQ(PeekCurrentItem(curves), item);
    EXPECT_FALSE(curves.IsValueChanged());
    std::unique_ptr<char[]> curveText(curves.GetValueAsText());
    EXPECT_STREQ(curveText.get(), "Response");

    std::string log;
    CEventLogger begun('b', log);
    CEventLogger ended('e', log);
    curves.GetCaptureBegunEvent().Connect(begun);
    curves.GetCaptureEndedEvent().Connect(ended);
    curves.EndCapture();
    curves.BeginCapture();
    curves.BeginCapture();
    EXPECT_TRUE(curves.IsCaptured());
    curves.EndCapture();
    curves.EndCapture();
    EXPECT_EQ(log, "be");
}

// The shared lock guards every read and write of the current value; without one
// the factory runs unlocked.
TEST(TMTRefCountCaptureObjectFactoryTests, UsesTheSharedLock)
{
    class CCountingLock : public Core::ILock
    {
    public:
        void Lock() override { ++m_Depth, ++m_Locks; }
        void Unlock() override { --m_Depth; }
        int m_Depth = 0;
        int m_Locks = 0;
    };
    CCountingLock lock;
    CStringFactory factory;
    factory.SetValue("a");
    factory.SetLock(&lock);
    factory.SetValue("b");
    std::unique_ptr<char[]> copy(factory.CreateValue());
    std::unique_ptr<char[]> text(factory.GetValueAsText());
    factory.ClearValueChanged();
    factory.Lock();
    EXPECT_EQ(lock.m_Depth, 1);
    factory.Unlock();
    EXPECT_EQ(lock.m_Depth, 0);
    EXPECT_GE(lock.m_Locks, 6);
}

// The audio thread's item outlives any number of writes and is freed by the first
// collection after the audio thread let it go.
TEST(TMTRefCountCaptureObjectFactoryTests, HeldItemSurvivesWritesAndIsFreedAfterItsRelease)
{
    CDestructionLog log(16);
    {
        CCurveFactory factory;
        factory.SetValue(CTrackedCurve(log, 1.0));
        auto* held = factory.AcquireCurrentItem();
        const int heldSerial = SerialOf(held->Get());
        for (int i = 0; i < 5; ++i)
            factory.SetValue(CTrackedCurve(log, 2.0 + i));
        EXPECT_EQ(log.GetDestroyed(), 4) << "every replaced value but the held one";
        EXPECT_EQ(held->Get().Evaluate(0.0), 1.0);
        held->Release();
        EXPECT_EQ(log.GetDestroyed(), 4) << "the audio thread's release frees nothing";
        factory.ReleaseUnusedValues();
        EXPECT_EQ(log.GetDestroyed(), 5);
        EXPECT_EQ(log.GetSerialAt(4), heldSerial);
    }
    EXPECT_EQ(log.GetDestroyed(), log.GetCreated());
}

// With an owner thread, other threads' writes leave the retired values in the list;
// the owner's next collection frees them, oldest first.
TEST(TMTRefCountCaptureObjectFactoryTests, OwnerThreadAloneFreesRetiredValuesOldestFirst)
{
    CDestructionLog log(16);
    CCurveFactory factory;
    factory.SetValue(CTrackedCurve(log, 0.0));
    factory.SetOwnerThread(System::CThread::GetCurrentThreadId());
    std::thread writer([&] {
        for (int i = 1; i <= 4; ++i)
            factory.SetValue(CTrackedCurve(log, i));
        factory.ReleaseUnusedValues();
    });
    writer.join();
    EXPECT_EQ(log.GetDestroyed(), 0);
    factory.ReleaseUnusedValues();
    ASSERT_EQ(log.GetDestroyed(), 4);
    for (int position = 0; position < 4; ++position)
    {
        EXPECT_EQ(log.GetSerialAt(position), position);
        EXPECT_EQ(log.GetThread(position), std::this_thread::get_id());
    }
}

// The audio thread's pickup moves pointers and counts only: no allocation, and no
// wait on anything a writer holds (the retired-items mutex while a writer frees
// values; the shared lock, which the audio thread only tries).
TEST(TMTRefCountCaptureObjectFactoryTests, PickupAllocatesNothingAndNeverWaits)
{
    struct CGate
    {
        std::mutex mutex;
        std::condition_variable condition;
        bool writerInside = false;
        bool audioDone = false;
        std::thread::id blockedThread;
    };
    CGate gate;
    // A value whose destruction parks the writer inside the collection step.
    class CBlockingCurve : public CConstantFunction
    {
    public:
        CBlockingCurve(CGate* gate, double value) : CConstantFunction(value), m_pGate(gate) {}
        CBlockingCurve(const CBlockingCurve& other) : IFunction(), CConstantFunction(other), m_pGate(other.m_pGate) {}
        ~CBlockingCurve() override
        {
            if (!m_Blocks)
                return;
            m_Blocks = false;
            std::unique_lock<std::mutex> lock(m_pGate->mutex);
            m_pGate->writerInside = true;
            m_pGate->blockedThread = std::this_thread::get_id();
            m_pGate->condition.notify_all();
            m_pGate->condition.wait_for(lock, std::chrono::seconds(10), [this] { return m_pGate->audioDone; });
        }
        IFunction* Clone() const override
        {
            auto* clone = new CBlockingCurve(*this);
            clone->m_Blocks = m_Blocks;
            return clone;
        }
        bool m_Blocks = false;

    private:
        CGate* m_pGate;
    };

    System::CCriticalSection parameterLock;
    CCurveFactory factory;
    factory.SetLock(&parameterLock);
    CBlockingCurve blocking(&gate, 1.0);
    blocking.m_Blocks = true;
    factory.SetValue(blocking);
    blocking.m_Blocks = false; // only the factory's copy parks its destroyer
    // Held across the next write, as the audio thread holds its item, so that the write
    // retires the blocking value instead of freeing it.
    auto* previous = factory.AcquireCurrentItem();
    factory.SetValue(CBlockingCurve(&gate, 2.0));
    previous->Release();

    std::thread writer([&] { factory.ReleaseUnusedValues(); });
    {
        std::unique_lock<std::mutex> lock(gate.mutex);
        ASSERT_TRUE(gate.condition.wait_for(lock, std::chrono::seconds(10), [&] { return gate.writerInside; }));
        ASSERT_EQ(gate.blockedThread, writer.get_id());
    }
    bool picked = false;
    std::size_t allocations = 0;
    {
        CAllocationCounter counter;
        // One block's pickup, as the audio thread runs it.
        if (parameterLock.TryLock())
        {
            if (factory.IsValueChanged())
            {
                auto* item = factory.AcquireCurrentItem();
                picked = item != nullptr && item->Get().Evaluate(0.0) == 2.0;
                item->Release();
                factory.ClearValueChanged();
            }
            parameterLock.Unlock();
        }
        allocations = counter.GetCount();
    }
    {
        std::lock_guard<std::mutex> lock(gate.mutex);
        gate.audioDone = true;
    }
    gate.condition.notify_all();
    writer.join();
    EXPECT_TRUE(picked);
    EXPECT_EQ(allocations, 0u);
    EXPECT_FALSE(factory.IsValueChanged());

    // A writer holding the shared lock makes the block skip its pickup, not wait.
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        parameterLock.Lock();
        holding.store(true);
        while (!release.load())
            std::this_thread::yield();
        parameterLock.Unlock();
    });
    while (!holding.load())
        std::this_thread::yield();
    EXPECT_FALSE(parameterLock.TryLock());
    release.store(true);
    holder.join();
}

// The destructor drops the factory's references; an item the audio thread still holds
// lives on until the audio thread lets it go.
TEST(TMTRefCountCaptureObjectFactoryTests, HeldItemOutlivesTheFactory)
{
    CDestructionLog log(8);
    CCurveFactory::Item* held = nullptr;
    {
        CCurveFactory factory;
        factory.SetValue(CTrackedCurve(log, 1.0));
        held = factory.AcquireCurrentItem();
        factory.SetValue(CTrackedCurve(log, 2.0));
    }
    EXPECT_EQ(log.GetDestroyed(), 1);
    EXPECT_EQ(held->Get().Evaluate(0.0), 1.0);
    EXPECT_EQ(held->Release(), 0);
    EXPECT_EQ(log.GetDestroyed(), 2);
}

// A writer makes 100 000 values while the audio thread takes the current one over at
// every block. No value is ever destroyed on the audio thread, every value is freed,
// and the only values freed out of creation order are ones the audio thread held
// when newer ones went.
void RunWriterAgainstAudioThread(bool ownerThreadSet)
{
    constexpr int kWrites = 100000;
    CDestructionLog log(kWrites + 1);
    std::vector<std::atomic<bool>> acquired(kWrites + 1);
    System::CCriticalSection parameterLock;
    std::thread::id audioThreadId;
    {
        CCurveFactory factory;
        factory.SetLock(&parameterLock);
        factory.SetValue(CTrackedCurve(log, 0.0));
        if (ownerThreadSet)
            factory.SetOwnerThread(System::CThread::GetCurrentThreadId());

        std::atomic<bool> writing{true};
        std::atomic<double> audioSum{0.0};
        std::thread audio([&] {
            audioThreadId = std::this_thread::get_id();
            CCurveFactory::Item* current = nullptr;
            double sum = 0.0;
            while (writing.load())
            {
                if (parameterLock.TryLock())
                {
                    if (factory.IsValueChanged())
                    {
                        CCurveFactory::Item* item = factory.AcquireCurrentItem();
                        if (current != nullptr)
                            current->Release();
                        current = item;
                        acquired[SerialOf(current->Get())].store(true);
                        factory.ClearValueChanged();
                    }
                    parameterLock.Unlock();
                }
                if (current != nullptr)
                    sum += current->Get().Evaluate(0.0);
                std::this_thread::yield();
            }
            if (current != nullptr)
                current->Release();
            audioSum.store(sum);
        });
        std::thread writer([&] {
            for (int i = 1; i <= kWrites; ++i)
                factory.SetValue(CTrackedCurve(log, i));
            writing.store(false);
        });
        // The maintenance timer of the plug-in core, on this thread.
        while (writing.load())
        {
            factory.ReleaseUnusedValues();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        writer.join();
        audio.join();
        factory.ReleaseUnusedValues();
        EXPECT_EQ(log.GetDestroyed(), kWrites) << "every value but the current one is freed";
    }
    ASSERT_EQ(log.GetCreated(), kWrites + 1);
    ASSERT_EQ(log.GetDestroyed(), kWrites + 1) << "nothing leaks";
    int newest = -1;
    for (int position = 0; position <= kWrites; ++position)
    {
        const int serial = log.GetSerialAt(position);
        EXPECT_NE(log.GetThread(serial), audioThreadId);
        if (ownerThreadSet)
        {
            EXPECT_EQ(log.GetThread(serial), std::this_thread::get_id());
        }
        if (serial < newest)
        {
            EXPECT_TRUE(acquired[serial].load()) << "serial " << serial << " freed after " << newest;
        }
        else
        {
            newest = serial;
        }
    }
}

// Writers on several threads: each compares its text with the current item while
// the others replace and free items, so the comparison must hold the item alive.
TEST(TMTRefCountCaptureObjectFactoryThreads, ConcurrentWritersCompareOnlyLiveItems)
{
    constexpr int kWrites = 20000;
    System::CCriticalSection parameterLock;
    CStringFactory factory;
    factory.SetLock(&parameterLock);
    factory.SetValue("start");
    auto write = [&](const char* a, const char* b) {
        for (int i = 0; i < kWrites; ++i)
            factory.SetValue(i % 3 == 0 ? a : b);
    };
    std::thread first(write, "first", "shared");
    std::thread second(write, "second", "shared");
    write("third", "shared");
    first.join();
    second.join();
    std::unique_ptr<char[]> last(factory.CreateValue());
    ASSERT_NE(last, nullptr);
    const std::string value(last.get());
    EXPECT_TRUE(value == "first" || value == "second" || value == "third" || value == "shared") << value;
}

TEST(TMTRefCountCaptureObjectFactoryThreads, WriterAndAudioThreadWithoutOwnerThread)
{
    RunWriterAgainstAudioThread(false);
}

TEST(TMTRefCountCaptureObjectFactoryThreads, WriterAndAudioThreadWithTheMainThreadAsOwner)
{
    RunWriterAgainstAudioThread(true);
}

} // namespace
} // namespace Corvel::Audio::Plugin
