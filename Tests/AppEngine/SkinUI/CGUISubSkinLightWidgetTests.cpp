#include "AppEngine/SkinUI/CGUISubSkinLightWidget.h"

#include "AppEngine/IMessageBoxSink.h"
#include "AppEngine/MessageBoxes.h"
#include "AppEngine/SkinUI/CGUISkinWidget.h"
#include "AppEngine/SkinUI/CSubSkinPersistentData.h"
#include "AppEngine/CSkinModelFactory.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "AppEngine/CSkinParserContext.h"
#include "Core/CMemMessageLog.h"
#include "GUI/CGraphicsLightWidget.h"
#include "GUI/ILightWidgetIterator.h"
#include "Graphics/C2DEmptyGraphics.h"
#include "System/IThreadInvoker.h"
#include "System/CThreadInvokerSerializer.h"
#include "Tests/AppEngine/CustomActionTestSupport.h"
#include "Tests/AppEngine/SkinUI/FindSkinObject.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

namespace fs = std::filesystem;

// Alerts are recorded, not shown.
class CQuietAlerts : public IMessageBoxSink
{
public:
    // Installs itself as the message box sink and keeps the one it replaced, which the destructor
    // puts back. Instances must therefore end in the reverse order of their creation, or an
    // outdated sink would be restored.
    CQuietAlerts() : m_Previous(SetMessageBoxSink(this)) {}
    ~CQuietAlerts() override { SetMessageBoxSink(m_Previous); }
    // A copy would put the same previous sink back a second time when destroyed, so copying is
    // ruled out.
    CQuietAlerts(const CQuietAlerts&) = delete;
    CQuietAlerts& operator=(const CQuietAlerts&) = delete;
    // Texts of all three kinds are appended to one string with no separator. Tests search it for a
    // substring, and a test that loads several skins clears it first when it checks messages.
    void ShowErrorMessageBox(void*, const char* text, const char*) override { texts += text; }
    void ShowWarningMessageBox(void*, const char* text, const char*) override { texts += text; }
    void ShowInformationMessageBox(void*, const char* text, const char*) override { texts += text; }
    std::string texts;

private:
    IMessageBoxSink* m_Previous;
};

// The first sub-skin widget of a light-widget tree, depth first.
CGUISubSkinLightWidget* FindSubSkin(GUI::ILightWidget& widget)
{
    // The widget passed in is tested before its children, so calling this on a sub-skin returns
    // that same sub-skin. To reach one nested inside it, start from its children.
    if (auto* found = dynamic_cast<CGUISubSkinLightWidget*>(&widget))
        return found;
    std::unique_ptr<GUI::ILightWidgetIterator> it(widget.CreateChildIterator());
    for (it->First(); !it->IsDone(); it->Next())
        if (CGUISubSkinLightWidget* found = FindSubSkin(*it->Current()))
            return found;
    return nullptr;
}

// Skins written into a folder of the test's own, loaded into a skin widget.
class SubSkins : public ::testing::Test
{
protected:
    // Creates the folders in the name as needed, so "a/b.xml" makes the folder a. The stream is a
    // temporary that closes at the end of its statement, so the file is complete when the full
    // path is returned.
    std::string Write(const std::string& name, const std::string& text)
    {
        const fs::path path = m_Folder / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path.string();
    }
    // A file that does not exist yields an empty string, not an error.
    std::string Read(const std::string& name) const
    {
        std::ifstream file(m_Folder / name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Each call overwrites main.xml and replaces the widget, so pointers taken from an earlier
    // load must not be used afterwards.
    bool Load(const std::string& skin)
    {
        const std::string path = Write("main.xml", skin);
        m_Widget = std::make_unique<CGUISkinWidget>();
        return m_Widget->LoadSkinFile(path.c_str(), 1.0);
    }

    // Searches the tree anew on each call instead of caching, since a reload or enabling the load
    // can change what is there. Null means that nothing was loaded or that the tree holds no
    // sub-skin.
    CGUISubSkinLightWidget* Sub() { return m_Widget ? FindSubSkin(*m_Widget->GetRootLightWidget()) : nullptr; }
    ISkinModel& MainModel() { return m_Widget->GetSkinData().GetSkinModel(); }
    template <class T>
    T* Main(const char* identifier)
    {
        return Corvel::Test::FindSkinObject<T>(MainModel(), identifier);
    }
    // An object of the sub-skin's own model, or null.
    Runtime::IDynamicObject* InSub(const char* identifier)
    {
        // Null stands both for a missing sub-skin and for a missing object. A test that has to
        // tell them apart checks Sub() as well.
        CGUISubSkinLightWidget* sub = Sub();
        return sub != nullptr ? sub->GetSkinData().GetSkinModel().GetObjects().GetObject(identifier) : nullptr;
    }

    // Runs the reloads the sub-skin posted to the skin's invoker.
    void RunPosted()
    {
        // A failed ASSERT_NE leaves only this helper; the calling test carries on after it.
        auto* invoker = dynamic_cast<System::CThreadInvokerSerializer*>(MainModel().GetThreadInvoker());
        ASSERT_NE(invoker, nullptr);
        invoker->Start();
        invoker->Flush();
        invoker->Stop();
    }

    // Members are destroyed in reverse order: the widget goes first, while its folder still exists
    // and alerts are still being recorded. m_Folder is initialised from m_Temporary and so has to
    // follow it.
    CQuietAlerts m_Alerts;
    Corvel::Test::CTemporaryFolder m_Temporary;
    fs::path m_Folder = m_Temporary.Path();
    std::unique_ptr<CGUISkinWidget> m_Widget;
};

// A content whose parameter is made: a knob refers to it.
const char kPart[] = R"(<SKIN><PARAM id="%s" default="0.5"/><INVISIBLE_PARAM_KNOB param_id="%s"/></SKIN>)";

std::string Part(const char* id)
{
    // Puts the id in both places, so Part("first") declares the parameter "first" and a knob that
    // refers to it. The search restarts at the beginning after each replacement, so an id must not
    // itself contain the placeholder, or the loop would never end.
    std::string text = kPart;
    for (std::size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s"))
        text.replace(at, 2, id);
    return text;
}

TEST_F(SubSkins, AnInlineSubSkinSharesTheEnclosingObjectsUnderTheEnclosingModelsName)
{
    // The inline skin is carried in an attribute value, so its angle brackets and quotes are
    // written as entities.
    ASSERT_TRUE(Load(R"(<SKIN id="main"><PARAM id="volume" default="0.25"/>)"
                     R"(<TSKML_WIDGET innerTSKML="&lt;SKIN&gt;&lt;IMAGE_PARAM_KNOB param_id=&quot;main.volume&quot;/&gt;&lt;/SKIN&gt;"/>)"
                     R"(</SKIN>)"))
        << m_Alerts.texts;
    CGUISubSkinLightWidget* sub = Sub();
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->IsLoaded());
    // The prefix is the id of the enclosing skin: "volume" there is "main.volume" here. The bare
    // name is not found in the sub-skin, as the last check shows.
    Runtime::IDynamicObject* shared = InSub("main.volume");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, MainModel().GetObjects().GetObject("volume")) << "the enclosing object itself";
    EXPECT_EQ(InSub("volume"), nullptr);
}

TEST_F(SubSkins, AnInlineSubSkinAskingForTheEnclosingWindowLoadedAndAliveFindsNoneOfThemButItsOwnWindowLoaded)
{
    // The content asks for every spelling; the enclosing skin has each of those objects
    // (its model declares "alive" of its own).
    const char* asked = "main.volume;main.window.loaded;main.window.loaded.name;main.alive;main.alive.count;"
                        "window.loaded;alive";
    // The list in asked is spliced into the escaped inner skin, while the outer skin requires the
    // same kinds of object for itself. They thus exist in the enclosing model, and a null in the
    // sub-skin cannot come from their absence there.
    ASSERT_TRUE(Load(std::string(R"(<SKIN id="main"><REQUIRED_OBJECTS object_ids="window.loaded;alive;alive.count"/>)"
                                 R"(<PARAM id="volume"/><PARAM id="alive.count"/>)"
                                 R"(<INVISIBLE_PARAM_KNOB param_id="volume"/>)"
                                 R"(<TSKML_WIDGET innerTSKML="&lt;SKIN&gt;&lt;REQUIRED_OBJECTS object_ids=&quot;)") +
                     asked + R"(&quot;/&gt;&lt;/SKIN&gt;"/></SKIN>)"))
        << m_Alerts.texts;
    ASSERT_NE(Sub(), nullptr);
    ISkinModel& subModel = Sub()->GetSkinData().GetSkinModel();
    // Serves as the control: sharing works for an ordinary parameter, so the nulls expected below
    // are specific to the other names.
    ASSERT_EQ(InSub("main.volume"), MainModel().GetObjects().GetObject("volume")) << "shared objects do reach it";
    std::vector<Runtime::IDynamicObject*> enclosing;
    for (const char* name : {"window.loaded", "alive", "alive.count"})
    {
        enclosing.push_back(MainModel().GetObjects().GetObject(name));
        ASSERT_NE(enclosing.back(), nullptr) << name << " of the enclosing skin";
    }
    // Names without the prefix may resolve to objects of the sub-skin's own, so for them the test
    // only demands that the pointer differs from the enclosing ones. Names starting with "main."
    // must give null.
    for (const char* name :
         {"main.window.loaded", "main.window.loaded.name", "main.alive", "main.alive.count", "window.loaded", "alive"})
    {
        SCOPED_TRACE(name);
        Runtime::IDynamicObject* held = InSub(name);
        for (Runtime::IDynamicObject* theirs : enclosing)
            EXPECT_NE(held, theirs);
        if (std::strncmp(name, "main.", 5) == 0)
        {
            EXPECT_EQ(held, nullptr);
            EXPECT_EQ(Corvel::Test::FindSkinObject<LookupKinds::IParam>(subModel, name), nullptr)
                << "nor found through the lookup";
        }
    }
    EXPECT_NE(InSub("window.loaded"), nullptr) << "its own root declares it";
}

TEST_F(SubSkins, WritingTheLoadedPathSpelledOtherwiseDoesNothingAndAnotherPathReloads)
{
    Write("a/b.xml", Part("first"));
    Write("a/c.xml", Part("second"));
    // The TEXT element refers to sub.src so that the string can be looked up in the main model and
    // written by the test.
    ASSERT_TRUE(Load(R"(<SKIN><TSKML_WIDGET id="sub" src="a/b.xml"/><TEXT string_id="sub.src"/></SKIN>)"))
        << m_Alerts.texts;
    auto* src = Main<LookupKinds::IString>("sub.src");
    ASSERT_NE(src, nullptr);
    EXPECT_STREQ(src->GetValue(), "a/b.xml");
    // The pointer is kept because the name alone proves little: a reloaded a/b.xml would contain a
    // "first" too.
    Runtime::IDynamicObject* first = InSub("first");
    ASSERT_NE(first, nullptr);

    for (const char* same : {"a/./b.xml", "a//b.xml", "a/b.xml/"})
    {
        SCOPED_TRACE(same);
        src->SetValue(same);
        // Run even though no reload is expected; without it, a wrongly posted reload would stay
        // pending and the check would pass regardless.
        RunPosted();
        EXPECT_EQ(InSub("first"), first) << "not reloaded";
    }
    src->SetValue("a/c.xml");
    EXPECT_NE(InSub("first"), nullptr) << "the reload waits for the notification to end";
    RunPosted();
    EXPECT_EQ(InSub("first"), nullptr);
    EXPECT_NE(InSub("second"), nullptr);
    EXPECT_STREQ(src->GetValue(), "a/c.xml");
}

TEST_F(SubSkins, WhileLoadingIsDisabledOnlyTheLastSourceLoadsOnceEnabled)
{
    Write("a/b.xml", Part("first"));
    Write("a/c.xml", Part("second"));
    Write("a/d.xml", Part("third"));
    ASSERT_TRUE(Load(R"(<SKIN><TSKML_WIDGET id="sub" src="a/b.xml" load_enabled="false"/>)"
                     R"(<TEXT string_id="sub.src"/><INVISIBLE_PARAM_KNOB param_id="sub.load_enabled"/></SKIN>)"))
        << m_Alerts.texts;
    auto* src = Main<LookupKinds::IString>("sub.src");
    auto* enabled = Main<LookupKinds::IParam>("sub.load_enabled");
    ASSERT_NE(src, nullptr);
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->GetValue(), 0.0);
    // The src attribute names a valid file, yet no sub-skin widget exists until loading is
    // enabled.
    EXPECT_EQ(Sub(), nullptr) << "nothing shown";

    // Two writes while disabled leave one source pending: of b, c and d, only a/d.xml, written
    // last, is loaded.
    src->SetValue("a/c.xml");
    src->SetValue("a/d.xml");
    EXPECT_EQ(InSub("second"), nullptr);
    EXPECT_EQ(InSub("third"), nullptr);
    // No RunPosted follows, so the load has to be finished when SetValue returns.
    enabled->SetValue(1.0);
    ASSERT_NE(Sub(), nullptr);
    EXPECT_TRUE(Sub()->IsLoaded());
    EXPECT_EQ(InSub("second"), nullptr);
    EXPECT_NE(InSub("third"), nullptr);
}

TEST_F(SubSkins, ABrokenInlineSkinFallsBackToTheElementsFileOnlyWhenAskedAndElseNamesItselfInTheReport)
{
    Write("a/b.xml", Part("fallback"));
    struct Case
    {
        const char* fallback;
        bool shown;
    } cases[] = {{"true", true}, {"false", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fallback);
        std::error_code error;
        // Removes the report of the previous case so that Read sees only this one's. The
        // error_code overload keeps a missing file from throwing.
        fs::remove(m_Folder / "sub.log", error);
        ASSERT_TRUE(Load(std::string(R"(<SKIN><TSKML_WIDGET id="sub" src="a/b.xml" show_messages="false" )") +
                         R"(log_file_path="sub.log" fallback_to_default=")" + c.fallback +
                         R"("/><TEXT string_id="sub.innerTSKML"/></SKIN>)"))
            << m_Alerts.texts;
        auto* inner = Main<LookupKinds::IString>("sub.innerTSKML");
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->GetValue(), nullptr) << "the source is a file";
        // A tag cut off in the middle, so parsing fails whatever the element name.
        inner->SetValue("<SKIN><NO_SUCH");
        RunPosted();
        CGUISubSkinLightWidget* sub = Sub();
        // With the fallback the widget shows a/b.xml again and counts as loaded. Without it,
        // either no widget or one that is not loaded is accepted.
        EXPECT_EQ(sub != nullptr && sub->IsLoaded(), c.shown);
        EXPECT_EQ(InSub("fallback") != nullptr, c.shown);
        if (!c.shown)
        {
            // Inline text has no file name, so the report is expected to name the attribute it
            // came from. For an inline source the relative log path ends up in the main skin's
            // folder.
            const std::string report = Read("sub.log");
            EXPECT_NE(report.find("innerTSKML"), std::string::npos) << report;
        }
    }
}

TEST_F(SubSkins, ASkinThatIncludesItselfFailsWithAMessageNamingIt)
{
    struct Case
    {
        const char* name;
        const char* skin;
        const char* message;
    } cases[] = {
        {"directly", R"(<SKIN><TSKML_WIDGET src="main.xml"/></SKIN>)", "main.xml: a sub-skin cannot include itself"},
        {"through another", R"(<SKIN><TSKML_WIDGET src="other.xml"/></SKIN>)",
         "other.xml: a sub-skin cannot include itself"},
    };
    // Closes the longer loop: main.xml includes other.xml, which includes main.xml again. The
    // first case never reads this file.
    Write("other.xml", R"(<SKIN><TSKML_WIDGET src="main.xml"/></SKIN>)");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Alerts accumulate, so without clearing, a message from the previous case could satisfy
        // the search.
        m_Alerts.texts.clear();
        EXPECT_FALSE(Load(c.skin));
        EXPECT_NE(m_Alerts.texts.find(c.message), std::string::npos)
            << m_Alerts.texts;
    }
}


TEST_F(SubSkins, SubSkinsNestNoDeeperThanSixteen)
{
    struct Case
    {
        int depth;
        // Whether the whole chain loads; the two depths lie on either side of the limit of 16.
        bool loads;
    } cases[] = {{15, true}, {17, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depth);
        m_Alerts.texts.clear();
        // Builds a chain in which each file includes the next and the last has plain content. For
        // depth 15, n1 to n14 include and n15 ends the chain; for depth 17, n15 is overwritten
        // with an include of n16, and n17 ends it.
        for (int level = 1; level < c.depth; ++level)
            Write("n" + std::to_string(level) + ".xml",
                  R"(<SKIN><TSKML_WIDGET src="n)" + std::to_string(level + 1) + R"(.xml"/></SKIN>)");
        Write("n" + std::to_string(c.depth) + ".xml", Part("deepest"));
        EXPECT_EQ(Load(R"(<SKIN><TSKML_WIDGET src="n1.xml"/></SKIN>)"), c.loads) << m_Alerts.texts;
        // Compares two truth values, so the message must appear when the load fails and must be
        // absent when it succeeds.
        EXPECT_EQ(m_Alerts.texts.find("sub-skins nest more than 16 deep") != std::string::npos, !c.loads)
            << m_Alerts.texts;
    }
}

// Makes probe actions, as an editor's own action types do.
class CSubSkinProbeActionFactory : public ICustomActionFactory
{
public:
    // The clone starts without a message log; the current one is not carried over. Null is
    // returned if allocation fails.
    ICustomActionFactory* Clone() const override { return new (std::nothrow) CSubSkinProbeActionFactory; }
    // Returns the log that was set before, so a caller can put it back.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override { return std::exchange(m_pLog, log); }
    ICustomAction* Create(const Containers::IConstNamedAttributes&) override
    {
        return new (std::nothrow) Test::CProbeAction({}, false);
    }

private:
    Core::IMessageLog* m_pLog = nullptr;
};

// The action types the skin's owner registered reach every sub-skin, nested ones too, in
// both passes (the pre-parse of an unknown type fails the load).
TEST_F(SubSkins, SubSkinsDeclareActionsOfTheTypesTheEnclosingSkinKnows)
{
    Write("inner.xml", R"(<SKIN><ACTION id="deep" type="Probe"/><INVISIBLE_ACTION_BUTTON action_id="deep"/></SKIN>)");
    Write("outer.xml", R"(<SKIN><ACTION id="go" type="Probe"/><INVISIBLE_ACTION_BUTTON action_id="go"/>)"
                       R"(<TSKML_WIDGET src="inner.xml"/></SKIN>)");
    // Load is not used here because the action type has to be registered after the widget is
    // created and before the skin is parsed.
    const std::string path = Write("main.xml", R"(<SKIN><TSKML_WIDGET src="outer.xml"/></SKIN>)");
    m_Widget = std::make_unique<CGUISkinWidget>();
    ASSERT_TRUE(m_Widget->GetLoader().GetHandler().GetModelFactory().RegisterActionType(
        "Probe", new CSubSkinProbeActionFactory, true));
    ASSERT_TRUE(m_Widget->LoadSkinFile(path.c_str(), 1.0)) << m_Alerts.texts;
    CGUISubSkinLightWidget* outer = Sub();
    ASSERT_NE(outer, nullptr);
    EXPECT_NE(InSub("go"), nullptr);
    CGUISubSkinLightWidget* inner = nullptr;
    // The search starts at the children of outer, since FindSubSkin given outer itself would
    // return it at once. The loop ends at the first match.
    std::unique_ptr<GUI::ILightWidgetIterator> children(outer->CreateChildIterator());
    for (children->First(); !children->IsDone() && inner == nullptr; children->Next())
        inner = FindSubSkin(*children->Current());
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(inner->GetSkinData().GetSkinModel().GetObjects().GetObject("deep"), nullptr);
}

// An invoker that takes nothing, as one that is shutting down.
class CRefusingInvoker : public System::IThreadInvoker
{
public:
    bool Invoke(Core::ICommand* command, int owned) override { return Refuse(command, owned); }
    bool Post(Core::ICommand* command, int owned) override { return Refuse(command, owned); }
    bool IsCurrentThread() override { return true; }

private:
    // Even a refused command is deleted when owned is nonzero, because the caller has then given
    // it up. With zero it stays with the caller. The result false tells the caller that the
    // command will not run.
    static bool Refuse(Core::ICommand* command, int owned)
    {
        if (owned != 0)
            delete command;
        return false;
    }
};

TEST_F(SubSkins, EnablingLoadingLoadsTheHeldSourceAtOnceWhenTheInvokerRefusesIt)
{
    Write("a/b.xml", Part("first"));
    Write("a/c.xml", Part("second"));
    // The invoker and the log are declared before parent, which receives pointers to them, so they
    // are destroyed after it.
    CRefusingInvoker invoker;
    CoreUtilities::CMemMessageLog log;
    CGUISkinData parent(nullptr, &invoker, nullptr, nullptr, &log);
    parent.GetModel().SetEnabled(true);
    GUI::LightWidgets::CGraphicsLightWidget root(new Graphics::C2DEmptyGraphics(), 1);
    CSkinUIElementsHandler::CHandlerState snapshot;
    snapshot.explicitContext.lightWidget = &root;
    auto* context = new CSkinParserContext();
    // The folder against which the relative sources "a/b.xml" and "a/c.xml" are resolved.
    context->GetRootPath() = m_Folder.string().c_str();
    {
        // Lives in a block of its own so that it is gone before parent is cleared and before the
        // root widget it was given is destroyed.
        CGUISubSkinLightWidget sub(&parent, nullptr, snapshot, context);
        sub.SetShowMessages(false);
        sub.SetDefaultSource("a/b.xml");
        ASSERT_TRUE(sub.LoadOnOpen()) << Read("none");
        ASSERT_NE(sub.GetSkinData().GetSkinModel().GetObjects().GetObject("first"), nullptr);

        sub.SetLoadEnabled(false);
        sub.RequestReload("a/c.xml", CGUISubSkinLightWidget::kFileSource, nullptr);
        EXPECT_NE(sub.GetSkinData().GetSkinModel().GetObjects().GetObject("first"), nullptr) << "held back";
        // The invoker turns down whatever is posted, so the new content can only be there if the
        // load ran inside this call.
        sub.SetLoadEnabled(true);
        EXPECT_TRUE(sub.IsLoaded());
        EXPECT_EQ(sub.GetSkinData().GetSkinModel().GetObjects().GetObject("first"), nullptr);
        EXPECT_NE(sub.GetSkinData().GetSkinModel().GetObjects().GetObject("second"), nullptr);
        sub.Disconnect();
    }
    parent.Clear();
}


TEST_F(SubSkins, ASubSkinWindowExposesItsContentsObjectsUnderTheContentIdentifier)
{
    Write("a/b.xml", Part("first"));
    // The window's own properties sit directly under its id, as in w.visible, while those of the
    // sub-skin inside it get the extra step, as in w.content.src.
    ASSERT_TRUE(Load(R"(<SKIN><TSKML_WINDOW id="w" src="a/b.xml" visible="false"/>)"
                     R"(<TEXT string_id="w.content.src"/>)"
                     R"(<INVISIBLE_PARAM_KNOB param_id="w.visible"/></SKIN>)"))
        << m_Alerts.texts;
    auto* src = Main<LookupKinds::IString>("w.content.src");
    ASSERT_NE(src, nullptr);
    EXPECT_STREQ(src->GetValue(), "a/b.xml");
    auto* visible = Main<LookupKinds::IParam>("w.visible");
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->GetValue(), 0.0);
}


// Records stored with presets, pastes and sessions come from anywhere: only the element's
// own inline skin and files inside the skin's folder are shown, anything else shows the
// element's own file.
TEST_F(SubSkins, APersistentRecordShowsOnlyTheElementsOwnInlineSkinOrAFileInsideTheSkinsFolder)
{
    Write("a/b.xml", Part("first"));
    Write("a/c.xml", Part("second"));
    // The file really exists beside the skin's folder and holds a valid skin, so a refusal cannot
    // be put down to a missing or broken file.
    const std::string outside = (m_Folder.parent_path() / "outside.xml").string();
    std::ofstream(outside) << Part("outside");
    const std::string own = R"(<SKIN><PARAM id="own"/><INVISIBLE_PARAM_KNOB param_id="own"/></SKIN>)";
    const std::string foreign = R"(<SKIN><PARAM id="foreign"/><INVISIBLE_PARAM_KNOB param_id="foreign"/></SKIN>)";
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::string source;
        // The id of the parameter expected after the record is applied. "first" stands for the
        // element's own file a/b.xml, which is what a refused record leads to.
        const char* shown;
    } cases[] = {
        {"the element's own inline skin", CSubSkinPersistentData::kTextSource, own, "own"},
        {"foreign inline skin", CSubSkinPersistentData::kTextSource, foreign, "first"},
        {"a file inside the folder", CSubSkinPersistentData::kFileSource, "a/c.xml", "second"},
        {"a relative path leaving the folder", CSubSkinPersistentData::kFileSource, "../outside.xml", "first"},
        {"an absolute path outside the folder", CSubSkinPersistentData::kFileSource, outside, "first"},
        {"an absolute path inside the folder", CSubSkinPersistentData::kFileSource, (m_Folder / "a/c.xml").string(),
         "second"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string escaped;
        // Escapes the inline skin for use as an attribute value. It contains no ampersand, so
        // these three characters are enough.
        for (char ch : own)
            escaped += ch == '<' ? std::string("&lt;") : ch == '>' ? std::string("&gt;") : ch == '"' ? std::string("&quot;") : std::string(1, ch);
        ASSERT_TRUE(Load(R"(<SKIN><TSKML_WIDGET id="sub" src="a/b.xml" persistent="true" innerTSKML=")" + escaped +
                         R"("/></SKIN>)"))
            << m_Alerts.texts;
        auto* data = Main<DataModel::Objects::ICaptureCustomProperty>("sub.persistent_data");
        ASSERT_NE(data, nullptr);
        const CSubSkinPersistentData* current = CSubSkinPersistentData::Cast(data->GetValue());
        ASSERT_NE(current, nullptr);
        // With both src and innerTSKML given, the file is the source in use at first. The inline
        // skin can therefore appear only because a record asked for it.
        EXPECT_EQ(current->GetSourceType(), CSubSkinPersistentData::kFileSource);
        EXPECT_STREQ(current->GetSource().GetString(), "a/b.xml");

        CSubSkinPersistentData record;
        record.SetSourceType(c.type);
        record.SetSource(c.source.c_str());
        data->SetValue(record);
        RunPosted();
        EXPECT_NE(InSub(c.shown), nullptr) << c.shown;
        // In the cases that expect "first", that parameter was there before the record was
        // applied, so the absence of these four is what shows that the record was refused.
        for (const char* other : {"own", "foreign", "second", "outside"})
            if (std::strcmp(other, c.shown) != 0)
                EXPECT_EQ(InSub(other), nullptr) << other;
    }
}

// Sub-skins come from files users share: their report goes only inside their own folder.
TEST_F(SubSkins, TheLoadReportOfASubSkinFileIsWrittenOnlyInsideItsFolder)
{
    Write("a/b.xml", Part("first"));
    Write("a/broken.xml", "<SKIN><NO_SUCH");
    struct Case
    {
        const char* logPath;
        fs::path written; // empty: nothing written anywhere listed
    } cases[] = {
        {"sub.log", m_Folder / "a/sub.log"},
        {"../beside.log", fs::path()},
        {"../../escape.log", fs::path()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.logPath);
        std::error_code error;
        // Relative log paths count from the folder a of the sub-skin file: "sub.log" gives
        // a/sub.log, "../beside.log" the main skin's folder, and "../../escape.log" the folder
        // above that. All three are removed first so that leftovers are not taken for new reports.
        for (const fs::path& path : {m_Folder / "a/sub.log", m_Folder / "beside.log", m_Folder.parent_path() / "escape.log"})
            fs::remove(path, error);
        ASSERT_TRUE(Load(std::string(R"(<SKIN><TSKML_WIDGET id="sub" show_messages="false" src="a/b.xml" log_file_path=")") +
                         c.logPath + R"("/><TEXT string_id="sub.src"/></SKIN>)"))
            << m_Alerts.texts;
        // The first load succeeds; switching to the broken file provides the failure that is to be
        // reported.
        Main<LookupKinds::IString>("sub.src")->SetValue("a/broken.xml");
        RunPosted();
        EXPECT_EQ(fs::exists(m_Folder / "a/sub.log"), !c.written.empty());
        // This path is still inside the main skin's folder, yet it is refused too: the boundary is
        // the sub-skin file's own folder.
        EXPECT_FALSE(fs::exists(m_Folder / "beside.log"));
        EXPECT_FALSE(fs::exists(m_Folder.parent_path() / "escape.log"));
        if (!c.written.empty())
            EXPECT_NE(Read("a/sub.log").find("broken.xml"), std::string::npos) << Read("a/sub.log");
    }
}

} // namespace
} // namespace Corvel::AppEngine
