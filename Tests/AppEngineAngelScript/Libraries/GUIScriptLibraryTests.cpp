/*
 * Runs script expressions against the mouse and keyboard library and compares what they give with
 * an injected platform state. The suite is instantiated twice, with the library registered in the
 * native and in the generic calling convention. A test sets the global pointer reading or button
 * mask, then evaluates a script expression that reads it back through the library.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "AppEngineAngelScript/Libraries/GUIScriptLibrary.h"
#include "AppEngineAngelScript/Libraries/ScriptInputSource.h"
#include "Tests/AppEngineAngelScript/CASEngineHarness.h"

using namespace Corvel;
using namespace Corvel::AngelScriptEngine;

namespace
{

// What the injected platform reports; read by the script through the library.
SScriptPointerReading g_Pointer;
// Bit n stands for button n.
std::uint32_t g_Buttons = 0;

// The functions read the globals when they are called, so a test can change the state between two
// script calls without installing the source again.
const SScriptInputSource kInjected{[] { return g_Pointer; }, [] { return g_Buttons; }};

// An engine with the library, in the calling convention of the parameter, reading the
// injected platform.
class GUIScriptLibrary : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Harness.initialised);
        ForceGenericCallingConvention(GetParam());
        const bool loaded = m_Harness.engine.LoadLibrary("Cv::GUI");
        // Put back before the assertion, so that a failed load does not leave the forced
        // convention on for the tests that follow.
        ForceGenericCallingConvention(false);
        ASSERT_TRUE(loaded);
        SetScriptInputSource(&kInjected);
    }
    // Runs even when SetUp failed, so no later test reads the injected state.
    void TearDown() override { SetScriptInputSource(nullptr); }

    // The int the expression gives; fails the test when it does not run.
    int Evaluate(const std::string& expression)
    {
        const std::string code = "return " + expression + ";";
        std::unique_ptr<IASScript> script(
            m_Harness.engine.CompileExpression(code.c_str(), AS_NAMESPACE_QUALIFIER asTYPEID_INT32, nullptr));
        // Remains 0 when the script does not compile or run; the expectation then fails with the
        // expression as its message.
        int result = 0;
        EXPECT_TRUE(script != nullptr &&
                    script->Evaluate(&result, AS_NAMESPACE_QUALIFIER asTYPEID_INT32, nullptr))
            << expression;
        return result;
    }

    Corvel::Test::CASEngineHarness m_Harness{false};
};

struct SPositionCase
{
    // The pointer position as the platform gives it, with y growing upwards; the expected values
    // are the script's, with y growing downwards.
    double x, y;
    bool hasScreen;
    double height;
    int expectedX, expectedY;
};

TEST_P(GUIScriptLibrary, MousePositionIsFlippedToTheTopLeftOfThePrimaryScreenAndTruncated)
{
    // For y 100.25 on a screen 900 high, 899 - 100.25 = 798.75 gives 798. Negative values show
    // that the cut goes towards zero: -2.5 becomes -2, where rounding down would give -3.
    const SPositionCase cases[] = {
        {10.7, 0, true, 900, 10, 899},
        // 899 minus 899.5 truncates towards zero.
        {3.9, 899.5, true, 900, 3, 0},
        {-2.5, 100.25, true, 900, -2, 798},
        // A screen under a point high flips against 0.
        {1, 0.5, true, 0.5, 1, 0},
        // Without a screen nothing is flipped.
        {5.5, 7.9, false, 0, 5, 7},
        {0, -3.5, false, 0, 0, -3},
    };
    for (const SPositionCase& c : cases)
    {
        g_Pointer = SScriptPointerReading{CGPoint{c.x, c.y}, c.hasScreen, c.height};
        EXPECT_EQ(Evaluate("Cv::Mouse::GetXPosition()"), c.expectedX) << c.x << ", " << c.y;
        EXPECT_EQ(Evaluate("Cv::Mouse::GetYPosition()"), c.expectedY) << c.x << ", " << c.y;
    }
}

TEST_P(GUIScriptLibrary, EachPositionPartIsAQueryOfItsOwn)
{
    g_Pointer = SScriptPointerReading{CGPoint{1, 2}, false, 0};
    // The script reads x, the platform moves, the script reads y.
    EXPECT_EQ(Evaluate("Cv::Mouse::GetXPosition()"), 1);
    g_Pointer = SScriptPointerReading{CGPoint{30, 40}, false, 0};
    // A y remembered from the first query would be 2.
    EXPECT_EQ(Evaluate("Cv::Mouse::GetYPosition()"), 40);
}

struct SButtonCase
{
    std::uint32_t mask;
    std::uint32_t index;
    bool down;
};

TEST_P(GUIScriptLibrary, ButtonIndexesAskTheirBitAndThoseFrom31OnAreNeverDown)
{
    // Indexes 32, 33 and 64 are paired with masks that would answer true if the shift count
    // wrapped at 32: 33 would turn into 1 and find the bit in 0x2. Index 31 is refused although
    // its bit is set.
    const SButtonCase cases[] = {
        {0x1, 0, true},   {0x1, 1, false},        {0x2, 1, true},          {0x2, 0, false},
        {0x4, 2, true},   {0xFFFFFFFF, 30, true}, {0xFFFFFFFF, 31, false}, {0xFFFFFFFF, 32, false},
        {0x1, 32, false}, {0x2, 33, false},       {0x1, 64, false},        {0xFFFFFFFF, 0xFFFFFFFF, false},
    };
    for (const SButtonCase& c : cases)
    {
        g_Buttons = c.mask;
        // Turned into an int because Evaluate reads its result as one.
        EXPECT_EQ(Evaluate("Cv::Mouse::IsButtonDown(" + std::to_string(c.index) + ") ? 1 : 0"),
                  c.down ? 1 : 0)
            << "mask " << c.mask << " index " << c.index;
    }
}

TEST_P(GUIScriptLibrary, EngineLoadsTheLibraryByNameOncePerInitialisation)
{
    EXPECT_EQ(CASEngine::GetLibraryLoader("Cv::GUI"), &RegisterGUIScriptLibrary);
    // A second registration would report every declaration as already taken.
    EXPECT_TRUE(m_Harness.engine.LoadLibrary("Cv::GUI"));
    EXPECT_TRUE(m_Harness.Messages(0).empty());
    EXPECT_TRUE(m_Harness.Messages(1).empty());
    // Initialising again gives an engine without the library, so the same script has to fail until
    // the library is loaded once more.
    ASSERT_TRUE(m_Harness.engine.Init(nullptr, true, false));
    // The "|| true" makes the answer independent of the keys held down, so a false can only come
    // from a script that did not run.
    EXPECT_FALSE(m_Harness.Check("return Cv::Keyboard::IsAltKeyDown() || true;"));
    EXPECT_TRUE(m_Harness.engine.LoadLibrary("Cv::GUI"));
    EXPECT_TRUE(m_Harness.Check("return Cv::Keyboard::IsAltKeyDown() || true;"));
}

TEST_P(GUIScriptLibrary, RegistrationEndsInTheGlobalNamespace)
{
    // A namespace left set would catch whatever is registered on the engine next.
    EXPECT_STREQ(m_Harness.engine.GetEngine()->GetDefaultNamespace(), "");
    // The type and functions live in their namespaces only.
    EXPECT_TRUE(m_Harness.Check("Cv::Mouse::Cursor@ c = Cv::Mouse::LoadCursor(\"\"); return c is null;"));
    EXPECT_EQ(m_Harness.engine.GetEngine()->GetTypeInfoByName("Cursor"), nullptr);
    // True for either state of the key, so the failure shows that the name is not found without
    // its namespace.
    EXPECT_FALSE(m_Harness.Check("return IsAltKeyDown() || !IsAltKeyDown();"));
}

// Bool gives false and true, which name the two runs Native and Generic.
INSTANTIATE_TEST_SUITE_P(Conventions, GUIScriptLibrary, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Generic" : "Native"; });

} // namespace
