/*
 * Binds small data models to a script engine and checks both sides of the bridge: what scripts can
 * name, and what the model's capture objects hold afterwards. A test fills a model, may declare
 * object classes or add script code, calls Bind, then runs snippets and reads errors back by their
 * text. The ModelBinding tests share one prepared model and run with native and with generic
 * calling conventions; the ModelTree tests build their own models. Code sections that name model
 * globals are added before Bind but built after it, since those globals exist only then.
 */
#include "AppScriptEngineTestSupport.h"

#include <angelscript/scripthandle.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Corvel;
using Test::CScriptTestCollection;
using Test::CAppScriptTestEngine;
using Test::CAppScriptTestModel;

// gain, dsp.sample_rate, a.x and b.x, and two presets each holding a name.
class CBoundModel
{
public:
    CBoundModel()
    {
        gain = model.AddParam("gain");
        sampleRate = model.AddParam("dsp.sample_rate", 4.0);
        ax = model.AddParam("a.x");
        bx = model.AddParam("b.x");
        presets = model.AddCollection("presets", 2);
        first = model.AddString("presets[0].name", "first");
        second = model.AddString("presets[1].name", "second");
    }

    CAppScriptTestModel model;
    DataModel::Objects::CCaptureParam* gain;
    DataModel::Objects::CCaptureParam* sampleRate;
    DataModel::Objects::CCaptureParam* ax;
    DataModel::Objects::CCaptureParam* bx;
    CScriptTestCollection* presets;
    DataModel::Objects::CCaptureString* first;
    DataModel::Objects::CCaptureString* second;
};

class ModelBinding : public ::testing::TestWithParam<bool>
{
protected:
    // Declared before the engine, so it is destroyed after it: the engine does not outlive the
    // model it is bound to.
    CBoundModel bound;
    CAppScriptTestEngine script{GetParam()};
};

// The parameter is the flag for generic calling conventions; the name generator makes a test end
// in /Native for false and /Generic for true.
INSTANTIATE_TEST_SUITE_P(CallingConventions, ModelBinding, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Generic" : "Native"; });

TEST_P(ModelBinding, ScriptsReachObjectsByTheirIdentifiers)
{
    ASSERT_TRUE(script.initialised);
    ASSERT_TRUE(script.Bind(bound.model.objects));

    ASSERT_TRUE(script.Run("gain = 0.5; dsp.sample_rate = 2; a.x = 1; b.x = 3;"));
    EXPECT_DOUBLE_EQ(bound.gain->GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(bound.sampleRate->GetValue(), 2.0);
    EXPECT_DOUBLE_EQ(bound.ax->GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(bound.bx->GetValue(), 3.0);

    EXPECT_EQ(script.GlobalType("gain"), "Cv::Param");
    // rfind with position 0 matches only at the start, so this asks for the prefix and leaves the
    // generated rest of the name open.
    EXPECT_EQ(script.GlobalType("dsp").rfind("Cv::_ObjectClass", 0), 0u) << script.GlobalType("dsp");
    // The streamed text is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(script.Messages(0).empty()) << script.Messages(0).front();
}

TEST_P(ModelBinding, SameShapedNodesShareOneGeneratedClass)
{
    ASSERT_TRUE(script.Bind(bound.model.objects));
    // a and b each hold one parameter named x, which makes them the same shape; the name is taken
    // from a and compared, as its generated part is not fixed.
    const std::string type = script.GlobalType("a");
    EXPECT_EQ(type.rfind("Cv::_ObjectClass", 0), 0u) << type;
    EXPECT_EQ(script.GlobalType("b"), type);
    EXPECT_NE(script.GlobalType("dsp"), type) << "another child name is another shape";

    AS_NAMESPACE_QUALIFIER asITypeInfo* info =
        script.engine.GetScriptEngine()->GetTypeInfoByDecl(type.c_str());
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->GetPropertyCount(), 1u);
    EXPECT_STREQ(info->GetPropertyDeclaration(0, true), "Cv::Param@ x");
}

TEST_P(ModelBinding, ItemsAreReachedThroughTheIndexOperatorOnly)
{
    ASSERT_TRUE(script.Bind(bound.model.objects));

    EXPECT_TRUE(script.Check("string s = presets[1].name; return s == \"second\";"));
    ASSERT_TRUE(script.Run("presets[0].name = \"changed\";"));
    EXPECT_STREQ(bound.first->GetValue(), "changed");
    // getObjectById does not walk into items: the path works with an index in script code, yet
    // gives null here.
    EXPECT_TRUE(script.Check("return getObjectById(\"presets[1].name\") is null;"));

    EXPECT_FALSE(script.Run("presets[2].name = \"none\";"));
    EXPECT_TRUE(script.LoggedError("Index out of bounds"));
}

TEST_P(ModelBinding, GetObjectByIdResolvesGlobalsAndTheirChildren)
{
    ASSERT_TRUE(script.Bind(bound.model.objects));
    // Bind alone is not enough: the lookup gives null until a module has started.
    EXPECT_EQ(script.engine.GetObjectById("gain").GetRef(), nullptr) << "no module yet";

    ASSERT_TRUE(script.Run("")); // starts the module
    EXPECT_TRUE(script.Check("Cv::Param@ p = cast<Cv::Param>(getObjectById(\"gain\")); return p is gain;"));
    EXPECT_TRUE(script.Check(
        "Cv::Param@ p = cast<Cv::Param>(getObjectById(\"dsp.sample_rate\")); return p is dsp.sample_rate;"));

    // The type is compared as a prefix, which leaves the rest of a generated name open. A doubled
    // dot is skipped, while a child of a leaf (gain.x), an item path and an empty identifier give
    // null.
    struct
    {
        const char* identifier;
        const char* type; // null: a null reference
    } cases[] = {
        {"gain", "Param"},
        {"dsp.sample_rate", "Param"},
        {"dsp..sample_rate", "Param"},
        {"presets", "_CollectionClass"},
        {"unknown", nullptr},
        {"dsp.unknown", nullptr},
        {"gain.x", nullptr},
        {"presets[0].name", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases)
    {
        AS_NAMESPACE_QUALIFIER CScriptHandle handle = script.engine.GetObjectById(c.identifier);
        if (c.type == nullptr)
        {
            EXPECT_EQ(handle.GetRef(), nullptr) << c.identifier;
            continue;
        }
        ASSERT_NE(handle.GetType(), nullptr) << c.identifier;
        EXPECT_EQ(std::string(handle.GetType()->GetName()).rfind(c.type, 0), 0u) << c.identifier;
    }

    // Looking up by model object and by identifier has to end at the same script object, not at
    // two proxies for one parameter.
    EXPECT_EQ(script.engine.GetObjectHandle(bound.model.objects.GetObject("dsp.sample_rate")).GetRef(),
              script.engine.GetObjectById("dsp.sample_rate").GetRef());
    EXPECT_EQ(script.engine.GetObjectHandle(nullptr).GetRef(), nullptr);
}

TEST_P(ModelBinding, GrownItemsGetScriptObjectsWhenTheChangeEnds)
{
    ASSERT_TRUE(script.engine.AddScriptCode(
        "keep", "Cv::String@ kept; void keep() { @kept = presets[0].name; }", &script.log, 0));
    ASSERT_TRUE(script.Bind(bound.model.objects));
    ASSERT_TRUE(script.engine.Build(&script.log));
    ASSERT_TRUE(script.Run("keep();"));

    // The collection announces 4 items before their strings are in the model; EndResize then tells
    // the engine that items 2 and 3 can be given objects.
    bound.presets->BeginResize(4);
    DataModel::Objects::CCaptureString* third = bound.model.AddString("presets[2].name", "third");
    bound.model.AddString("presets[3].name", "fourth");
    EXPECT_FALSE(script.Run("presets[2].name = \"early\";")) << "no item before the change has ended";
    bound.presets->EndResize();
    EXPECT_EQ(script.engine.GetChangeDepth(), 0);

    ASSERT_TRUE(script.Run("presets[2].name = \"late\";"));
    EXPECT_STREQ(third->GetValue(), "late");
    EXPECT_TRUE(script.Check("string s = presets[3].name; return s == \"fourth\";"));
    EXPECT_TRUE(script.Check("return kept is presets[0].name;")) << "existing items keep their objects";
}

TEST_P(ModelBinding, NestedChangesUpdateOnceAtTheOutermostEnd)
{
    ASSERT_TRUE(script.Bind(bound.model.objects));
    // The outer change holds the update back: the resize inside it ends with the depth at 1, and
    // only the EndChange below lets item 2 get its object.
    script.engine.BeginChange();
    bound.presets->BeginResize(3);
    bound.model.AddString("presets[2].name", "third");
    bound.presets->EndResize();
    EXPECT_EQ(script.engine.GetChangeDepth(), 1);
    EXPECT_FALSE(script.Run("presets[2].name = \"early\";"));

    script.engine.EndChange();
    EXPECT_TRUE(script.Check("string s = presets[2].name; return s == \"third\";"));
}

TEST_P(ModelBinding, ObjectsAddedBesideCollectionsAreLeftForTheNextBinding)
{
    ASSERT_TRUE(script.Bind(bound.model.objects));
    // Sorts before every bound name, so a walk by position would misread each block.
    bound.model.AddParam("aaa");
    bound.model.AddParam("dsp.extra");
    bound.presets->BeginResize(3);
    bound.model.AddString("presets[2].name", "third");
    bound.presets->EndResize();

    EXPECT_TRUE(script.Check("string s = presets[2].name; return s == \"third\";"));
    ASSERT_TRUE(script.Run("gain = 0.25;"));
    EXPECT_DOUBLE_EQ(bound.gain->GetValue(), 0.25);
}

TEST_P(ModelBinding, DisconnectedProxiesRaiseDeadObjectAccess)
{
    ASSERT_TRUE(script.engine.AddScriptCode("keep", "Cv::Param@ kept; void keep() { @kept = gain; }",
                                            &script.log, 0));
    ASSERT_TRUE(script.Bind(bound.model.objects));
    ASSERT_TRUE(script.engine.Build(&script.log));
    ASSERT_TRUE(script.Run("keep();"));

    // The module and its handle survive the disconnect; only the proxy behind the handle goes
    // dead, so the access fails as a script exception and does not touch the model.
    script.engine.Disconnect();
    EXPECT_EQ(script.engine.GetModel(), nullptr);
    EXPECT_FALSE(script.Run("kept = 1;"));
    EXPECT_TRUE(script.LoggedError("Dead object access"));
    EXPECT_DOUBLE_EQ(bound.gain->GetValue(), 0.0);
}

TEST_P(ModelBinding, ABindingAgainKillsTheFirstBindingsObjectsWithoutFreeingThem)
{
    ASSERT_TRUE(script.engine.AddScriptCode("set", "void setGain() { gain = 1; }", &script.log, 0));
    ASSERT_TRUE(script.Bind(bound.model.objects));
    // Created before the build and run only after the second Bind, so it carries code tied to the
    // first binding's gain.
    std::unique_ptr<Core::ICommand> command(script.engine.CreateCommand("setGain();", "", "command", 0));
    ASSERT_TRUE(script.engine.Build(&script.log));

    // Bind still succeeds the second time, although the name gain is taken and its global is
    // refused with a logged error.
    ASSERT_TRUE(script.Bind(bound.model.objects));
    EXPECT_TRUE(script.LoggedError("Cv::Param gain: cannot create script object;"))
        << "the first binding's globals stay registered";
    // The code built against the first binding still reaches its objects: dead now.
    command->Execute();
    EXPECT_TRUE(script.LoggedError("Dead object access")) << script.AllMessages();
    EXPECT_DOUBLE_EQ(bound.gain->GetValue(), 0.0);
}

// Models with identifiers of every form the tree builder meets.
class ModelTree : public ::testing::Test
{
protected:
    CAppScriptTestModel model;
    CAppScriptTestEngine script;
};

TEST_F(ModelTree, IdentifiersAreNormalisedOrLeftOut)
{
    // "default" is a reserved word in AngelScript, so the node appears as defaultValue; lookups by
    // identifier accept either spelling.
    DataModel::Objects::CCaptureParam* defaultV = model.AddParam("default.v");
    DataModel::Objects::CCaptureParam* doubled = model.AddParam("c..y");
    // Text right after the closing bracket makes the identifier malformed; the pointer is kept to
    // show that no script write reaches it.
    DataModel::Objects::CCaptureParam* malformed = model.AddParam("e[2]x");
    model.AddParam("[3].y");
    ASSERT_TRUE(script.Bind(model.objects));

    ASSERT_TRUE(script.Run("defaultValue.v = 1; c.y = 2;"));
    EXPECT_DOUBLE_EQ(defaultV->GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(doubled->GetValue(), 2.0);
    EXPECT_EQ(script.engine.GetObjectById("default.v").GetRef(),
              script.engine.GetObjectById("defaultValue.v").GetRef());
    EXPECT_NE(script.engine.GetObjectById("c.y").GetRef(), nullptr);

    EXPECT_EQ(script.engine.GetObjectById("e[2]x").GetRef(), nullptr);
    EXPECT_FALSE(script.Run("e.x = 1;"));
    EXPECT_DOUBLE_EQ(malformed->GetValue(), 0.0);
}

TEST_F(ModelTree, ADeclaredClassServesEveryNodeOfItsShape)
{
    model.AddParam("a.x");
    model.AddParam("b.x");
    model.AddParam("dsp.rate");
    // Shapes are not compared yet, so all three declarations succeed; the clash of dsp with the
    // shape of a shows up in Bind.
    EXPECT_TRUE(script.engine.SetObjectClass("a", "Point"));
    EXPECT_TRUE(script.engine.SetObjectClass("b", "Point"));
    EXPECT_TRUE(script.engine.SetObjectClass("dsp", "Point"));
    ASSERT_TRUE(script.Bind(model.objects));

    EXPECT_EQ(script.GlobalType("a"), "Point");
    EXPECT_EQ(script.GlobalType("b"), "Point");
    EXPECT_EQ(script.GlobalType("dsp").rfind("Cv::_ObjectClass", 0), 0u)
        << "another shape keeps its own class";
    // a and b settle Point as one parameter x. dsp has rate instead, so it is reported among the
    // messages of type 1 and falls back to a generated class.
    EXPECT_EQ(script.Messages(1),
              std::vector<std::string>{"dsp is incompatible with previous definition of Point:\n"
                                       "Object{Cv::Param rate;}\nvs\nObject{Cv::Param x;}"});
    ASSERT_TRUE(script.Run("Point@ p = a; p.x = 1;"));
}

TEST_F(ModelTree, TheFirstClassDeclaredForAPathWins)
{
    model.AddParam("a.x");
    EXPECT_TRUE(script.engine.SetObjectClass("a", "First"));
    EXPECT_FALSE(script.engine.SetObjectClass("a", "Second"));
    ASSERT_TRUE(script.Bind(model.objects));
    EXPECT_EQ(script.GlobalType("a"), "First");
}

TEST_F(ModelTree, ClassesOfItemsAndNestedPathsAreDeclaredWithGenericPaths)
{
    model.AddCollection("pads", 1);
    model.AddParam("pads[0].gain");
    // Empty brackets stand for an item whatever its index, so pads[0] gets the class without being
    // named itself.
    EXPECT_TRUE(script.engine.SetObjectClass("pads[]", "Pad"));
    ASSERT_TRUE(script.Bind(model.objects));
    EXPECT_TRUE(script.Check("Pad@ p = pads[0]; p.gain = 2; return pads[0].gain == 2;"));
}

TEST_F(ModelTree, AnEmptyCollectionsGlobalCannotBeCreatedAndTheRestStillCompiles)
{
    DataModel::Objects::CCaptureParam* gain = model.AddParam("gain");
    model.AddCollection("empty", 0);
    ASSERT_TRUE(script.Bind(model.objects));
    EXPECT_TRUE(script.LoggedError("Cv::Collection empty: cannot create script object;"));
    ASSERT_TRUE(script.Run("gain = 1;")) << script.AllMessages();
    EXPECT_DOUBLE_EQ(gain->GetValue(), 1.0);
}

// Identifiers and class names come from skins: none may crash the binding, make it
// allocate at will, or leave the script engine unable to compile.
TEST_F(ModelTree, HostileIdentifiersAreLeftOutWithoutHarm)
{
    DataModel::Objects::CCaptureParam* gain = model.AddParam("gain");
    model.AddCollection("items", 1);
    model.AddString("items[0].name", "one");
    // A mix of broken brackets, characters that script names cannot hold, reserved words, and
    // names the script side already uses, such as print and string.
    for (const char* identifier :
         {".", "..", "[", "]", "[]", "a[", "a[]", "a[x].b", "a]b", "a[1]]", "my-param", "a b", "int", "x.class",
          "dsp.sample-rate", "\xff\xfe", "items[1].name.extra", "print", "string", "getObjectById", "Cv",
          "gain.opAssign", "gain.opPostInc"})
        model.AddParam(identifier);
    // The first index fits in 32 bits, the second is too large for a signed 64-bit integer, and
    // the last two carry a sign.
    for (const char* identifier :
         {"items[2000000000].name", "items[99999999999999999999].name", "items[-1].name", "items[+1].name"})
        model.AddString(identifier, "far");
    // Neither can name a new class, one being taken and the other holding a scope, but both are
    // accepted here, so Bind has to cope with them.
    EXPECT_TRUE(script.engine.SetObjectClass("dsp", "string"));
    EXPECT_TRUE(script.engine.SetObjectClass("x", "Cv::X"));
    ASSERT_TRUE(script.Bind(model.objects));

    EXPECT_TRUE(script.LoggedError("Cv::Param my-param: cannot create script object;"));
    EXPECT_TRUE(script.LoggedError("Cv::Param print: cannot create script object;"));
    ASSERT_TRUE(script.Run("gain = 1; string s = items[0].name;")) << script.AllMessages();
    EXPECT_DOUBLE_EQ(gain->GetValue(), 1.0);
    // items[1] exists only through "items[1].name.extra", where name is a node and not a string as
    // in item 0.
    EXPECT_FALSE(script.Run("items[1];"));
    EXPECT_TRUE(script.LoggedError("Uninitialized element at Index")) << "an item of another shape gets no object";
    // One item table entry per item key, none for the far indexes.
    EXPECT_FALSE(script.Run("items[6];"));
    // Six distinct item keys stand under items: 0, 1, the two far indexes, -1 and +1. With one
    // entry for each, the table ends at index 5 at most, so 6 is past it.
    EXPECT_TRUE(script.LoggedError("Index out of bounds"));
}

TEST_F(ModelTree, ClassNamesAreNeverReused)
{
    model.AddParam("a.x");
    ASSERT_TRUE(script.Bind(model.objects));
    const std::string firstType = script.GlobalType("a");
    script.engine.Disconnect();

    CAppScriptTestModel other;
    other.AddParam("k.x");
    ASSERT_TRUE(script.Bind(other.objects));
    EXPECT_EQ(script.GlobalType("k").rfind("Cv::_ObjectClass", 0), 0u);
    EXPECT_NE(script.GlobalType("k"), firstType);
    // The local model dies at the end of this test, before the fixture's engine, so the engine
    // must let go of it here.
    script.engine.Disconnect();
}

} // namespace
