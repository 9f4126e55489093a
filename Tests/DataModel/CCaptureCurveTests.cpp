/*
 * Checks how capture curves and surfaces, plain and CMT variants, hold the function that is their
 * value: a default clone, an initial function that is adopted or borrowed, and clones made by
 * later sets. Many checks compare addresses, because a change is decided by which object is passed
 * and not by what it computes. The last test lets two writers and a reader share one lock.
 */
#include "DataModel/CCaptureCurve.h"
#include "DataModel/CCaptureSurface.h"
#include "DataModel/CMTCaptureCurve.h"
#include "DataModel/CMTCaptureSurface.h"

#include "Math/CConstantBinaryFunction.h"
#include "Math/CConstantFunction.h"
#include "Math/TBinaryFunction.h"
#include "Math/TFunction.h"
#include "System/CCriticalSection.h"
#include "Tests/DataModel/CaptureTestSupport.h"
#include "Tests/DataModel/DescriptorTestHelpers.h"

#include "Tests/Support/TakeText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

using namespace Corvel::DataModel::Objects;
using Corvel::Math::CConstantBinaryFunction;
using Corvel::Math::CConstantFunction;
using Corvel::Math::IBinaryFunction;
using Corvel::Math::IFunction;
using Corvel::Test::CEventLogger;
using Corvel::Test::CNotificationCounter;

namespace {

using Corvel::Test::TakeText;

TEST(CCaptureCurve, WithoutAnInitialFunctionACurveIsTheIdentityAndASurfaceIsZero)
{
    const CCaptureCurve curve;
    const CMTCaptureCurve mtCurve;
    const CCaptureSurface surface;
    const CMTCaptureSurface mtSurface;
    for (const double x : {-2.5, 0.0, 3.0})
    {
        EXPECT_EQ(curve.GetValue().Evaluate(x), x);
        EXPECT_EQ(mtCurve.GetValue().Evaluate(x), x);
        // The second argument is not zero, so a surface that passed y through would be noticed.
        EXPECT_EQ(surface.GetValue().Evaluate(x, 7.0), 0.0);
        EXPECT_EQ(mtSurface.GetValue().Evaluate(x, 7.0), 0.0);
    }
    // Clones, not the shared prototypes.
    EXPECT_NE(&curve.GetValue(), &Corvel::Math::GetIdentityFunction());
    // The descriptor's default function is a separate object too, so replacing the curve's value
    // cannot touch it.
    EXPECT_NE(&curve.GetValue(), &curve.GetInfo().GetDefaultFunction());
    EXPECT_NE(&surface.GetValue(), &surface.GetInfo().GetDefaultFunction());
    EXPECT_FALSE(curve.IsCaptured());
    EXPECT_FALSE(mtSurface.IsCaptured());
}

// A given initial function is the stored object itself; owned 0 leaves it with the
// caller (the sanitizer sees a double free or a leak otherwise).
TEST(CCaptureCurve, AnInitialFunctionIsAdoptedWithTheCallersOwnership)
{
    // Declared outside the block so it can be evaluated after the curve is gone, which shows that
    // the curve did not delete it.
    CConstantFunction kept(4.0);
    {
        const CCaptureCurve curve(&kept, 0);
        EXPECT_EQ(&curve.GetValue(), &kept);
    }
    EXPECT_EQ(kept.Evaluate(0.0), 4.0);

    // Has to come from new, because with flag 1 the curve deletes it.
    auto* adopted = new CConstantFunction(-1.0);
    const CCaptureCurve owning(adopted, 1);
    EXPECT_EQ(&owning.GetValue(), adopted);

    CConstantBinaryFunction keptSurface(2.0);
    {
        const CCaptureSurface surface(&keptSurface, 0);
        EXPECT_EQ(&surface.GetValue(), &keptSurface);
        EXPECT_EQ(surface.GetValue().Evaluate(1.0, 1.0), 2.0);
    }
    const CCaptureSurface owningSurface(new CConstantBinaryFunction(3.0), 1);
    EXPECT_EQ(owningSurface.GetValue().Evaluate(1.0, 1.0), 3.0);

    // A borrowed initial function is replaced by an owned clone on the next set.
    CConstantFunction borrowed(1.0);
    CCaptureCurve curve(&borrowed, 0);
    // The square function turns 3 into 9, while the borrowed constant still returns 1 and so was
    // neither changed nor deleted.
    curve.SetValue(Corvel::Math::GetSquareFunction());
    EXPECT_EQ(curve.GetValue().Evaluate(3.0), 9.0);
    EXPECT_EQ(borrowed.Evaluate(0.0), 1.0);
}

TEST(CCaptureCurve, OnlyAnotherFunctionObjectIsAChange)
{
    CCaptureCurve curve;
    std::string log;
    CEventLogger changed('c', log);
    CEventLogger set('s', log);
    curve.GetValueChangedEvent().Connect(changed);
    curve.GetValueSetEvent().Connect(set);

    // Passes the stored object itself: its address matches, so nothing is replaced and just the
    // value-set event follows.
    curve.SetValue(curve.GetValue());
    EXPECT_EQ(log, "s");

    // Mathematically equal but another object: cloned and notified.
    const IFunction* before = &curve.GetValue();
    curve.SetValue(Corvel::Math::GetIdentityFunction());
    // The first s is left from the previous call. This call adds c and then s, so listeners of the
    // set event hear of it after the change.
    EXPECT_EQ(log, "scs");
    EXPECT_NE(&curve.GetValue(), before);
    EXPECT_NE(&curve.GetValue(), &Corvel::Math::GetIdentityFunction());

    CConstantFunction three(3.0);
    log.clear();
    // StoreValue replaces the function and reports the change but skips the value-set event.
    curve.StoreValue(three);
    EXPECT_EQ(log, "c");
    EXPECT_NE(&curve.GetValue(), &three);
    EXPECT_EQ(curve.GetValue().Evaluate(100.0), 3.0);

    curve.GetValueChangedEvent().DisconnectAll(&changed);
    curve.GetValueSetEvent().DisconnectAll(&set);

    CCaptureSurface surface;
    CNotificationCounter surfaceChanges(surface.GetValueChangedEvent());
    surface.SetValue(surface.GetValue());
    surface.SetValue(Corvel::Math::GetProductFunction());
    surface.SetValue(surface.GetValue());
    // Of the three sets, the first and last pass the stored function back; the middle one brings
    // another object and is the single change.
    EXPECT_EQ(surfaceChanges.Take(), 1);
    EXPECT_EQ(surface.GetValue().Evaluate(3.0, 4.0), 12.0);
}

TEST(CCaptureCurve, TheValueTextIsTheDescriptorsNameAndNoTextSetsTheValue)
{
    CCaptureCurve curve;
    EXPECT_EQ(TakeText(curve.GetValueAsText()), "");
    curve.GetInfo().SetName("Response");
    EXPECT_EQ(TakeText(curve.GetValueAsText()), "Response");
    const IFunction* before = &curve.GetValue();
    EXPECT_FALSE(curve.SetValueFromText("x*x"));
    // Compared by address, since a replaced clone of the same function would evaluate alike and go
    // unnoticed.
    EXPECT_EQ(&curve.GetValue(), before);

    CMTCaptureSurface surface;
    surface.GetInfo().SetName("Spectrogram");
    EXPECT_EQ(TakeText(surface.GetValueAsText()), "Spectrogram");
    EXPECT_FALSE(surface.SetValueFromText("1"));
}

// Writers sharing one object lock set functions while a third thread reads the
// current function under that lock: the function read is never one being replaced.
TEST(CMTCaptureCurve, ASharedLockSerialisesWritersAndReaders)
{
    // The curve receives this lock by address, so it is declared first and outlives the curve.
    Corvel::System::CCriticalSection lock;
    CMTCaptureCurve curve(&lock);
    CNotificationCounter changes(curve.GetValueChangedEvent());
    constexpr int kSets = 200;

    auto write = [&](double value) {
        // Each writer reuses one function object for its 200 sets. The curve stores clones, so the
        // stored address never equals this one and even a repeated value counts as a change.
        const CConstantFunction function(value);
        for (int i = 0; i < kSets; ++i)
            curve.SetValue(function);
    };
    // A plain bool is enough: the reader alone writes it, and the test looks at it after joining
    // that thread.
    bool sawOnlyWrittenValues = true;
    std::thread reader([&] {
        for (int i = 0; i < kSets; ++i)
        {
            // The lock has to cover both GetValue and Evaluate. GetValue returns a reference, and
            // a writer could replace the function behind it between the two calls.
            lock.Lock();
            const double value = curve.GetValue().Evaluate(10.0);
            lock.Unlock();
            // Before the first write the curve is still the identity, which gives 10 at 10; 1 and
            // 2 are the writers' constants.
            if (value != 10.0 && value != 1.0 && value != 2.0)
                sawOnlyWrittenValues = false;
        }
    });
    std::thread a(write, 1.0);
    std::thread b(write, 2.0);
    a.join();
    b.join();
    reader.join();

    EXPECT_TRUE(sawOnlyWrittenValues);
    // Every set hands a different object: each one is a change.
    EXPECT_EQ(changes.GetCount(), 2 * kSets);
    const double last = curve.GetValue().Evaluate(0.0);
    // Either writer may finish last. The untouched identity would give 0 here, so this also shows
    // that a write arrived.
    EXPECT_TRUE(last == 1.0 || last == 2.0);
}

} // namespace
