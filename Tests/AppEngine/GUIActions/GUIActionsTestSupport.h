#pragma once

#include "AppEngine/CCustomActionWrapper.h"
#include "AppEngine/GUIActions/CCopyObjectAction.h"
#include "AppEngine/GUIActions/CLaunchFileOpenDialogAction.h"
#include "AppEngine/GUIActions/CLaunchFileSaveDialogAction.h"
#include "AppEngine/GUIActions/CLaunchFolderSelectDialogAction.h"
#include "AppEngine/GUIActions/CLaunchObjectLoadDialogAction.h"
#include "AppEngine/GUIActions/CLaunchObjectSaveDialogAction.h"
#include "AppEngine/GUIActions/COpenDirectoryAction.h"
#include "AppEngine/GUIActions/COpenURLAction.h"
#include "AppEngine/GUIActions/CPasteObjectAction.h"
#include "AppEngine/GUIActions/CShowMessageBoxAction.h"
#include "AppEngine/GUIActions/DialogProvider.h"
#include "DataModel/IConstAction.h"
#include "GUI/OSXMessageBox.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Platform/ProcessRunner/ProcessRunner.h"
#include "Tests/AppEngine/ModelTagsTestSupport.h"
#include "Tests/Support/CLambdaCommand.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::AppEngine::GUIActions::Test
{

// Registers the dialog, file, clipboard and location action types in the factory's map of GUI types,
// as the skin's UI elements do when they start.
inline void RegisterGUIActionTypes(CSkinModelFactory& factory)
{
    factory.RegisterGUIActionType("DisplayFileOpenDialog", new CLaunchFileOpenDialogActionFactory(), true);
    factory.RegisterGUIActionType("DisplayFileSaveDialog", new CLaunchFileSaveDialogActionFactory(), true);
    factory.RegisterGUIActionType("DisplayFolderSelectDialog", new CLaunchFolderSelectDialogActionFactory(), true);
    factory.RegisterGUIActionType("DisplayMessageBox", new CShowMessageBoxActionFactory(), true);
    factory.RegisterGUIActionType("OpenUrl", new COpenURLActionFactory(), true);
    factory.RegisterGUIActionType("OpenDirectory", new COpenDirectoryActionFactory(), true);
    factory.RegisterGUIActionType("DisplayObjectLoadDialog", new CLaunchObjectLoadDialogActionFactory(), true);
    factory.RegisterGUIActionType("DisplayObjectSaveDialog", new CLaunchObjectSaveDialogActionFactory(), true);
    factory.RegisterGUIActionType("LoadObject", new CLoadObjectActionFactory(), true);
    factory.RegisterGUIActionType("SaveObject", new CSaveObjectActionFactory(), true);
    factory.RegisterGUIActionType("CopyObject", new CCopyObjectActionFactory(), true);
    factory.RegisterGUIActionType("PasteObject", new CPasteObjectActionFactory(), true);
}

// Dialogs that answer from a script ("accept <path>" or "cancel", in order; cancel once
// the script is used up) and record, one line each, which dialog was made and every call
// it was given: "save", "SetInitialFile /x/y", "Show".
class CScriptedDialogs : public IDialogProvider
{
public:
    explicit CScriptedDialogs(std::vector<std::string> answers = {})
        : m_Answers(answers.begin(), answers.end()), m_pPrevious(SetDialogProvider(this))
    {
    }
    ~CScriptedDialogs() override { SetDialogProvider(m_pPrevious); }

    IFileDialog* CreateFileOpenDialog() override { return Make("open"); }
    IFileDialog* CreateFileSaveDialog() override { return Make("save"); }
    IFolderDialog* CreateFolderSelectDialog() override { return Make("folder"); }

    // The recorded calls whose line starts with the text.
    std::vector<std::string> CallsStartingWith(const std::string& start) const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls)
            if (call.rfind(start, 0) == 0)
                found.push_back(call);
        return found;
    }

    std::vector<std::string> calls;

private:
    class CDialog : public IFileDialog, public IFolderDialog
    {
    public:
        explicit CDialog(CScriptedDialogs& owner) : m_Owner(owner) {}
        void SetTreatPackagesAsDirectories(bool treat) override
        {
            Record("SetTreatPackagesAsDirectories ", treat ? "1" : "0");
        }
        void SetInitialFolder(const char* path) override { Record("SetInitialFolder ", path); }
        void SetInitialFile(const char* path) override { Record("SetInitialFile ", path); }
        void SetFileTypes(const char* patterns) override { Record("SetFileTypes ", patterns); }
        void SetTitle(const char* title) override { Record("SetTitle ", title); }
        void SetDefaultExtension(const char* extension) override { Record("SetDefaultExtension ", extension); }
        bool Show(char** path) override
        {
            m_Owner.calls.push_back("Show");
            *path = nullptr;
            if (m_Owner.m_Answers.empty())
                return false;
            const std::string answer = m_Owner.m_Answers.front();
            m_Owner.m_Answers.pop_front();
            if (answer.rfind("accept ", 0) != 0)
                return false;
            const std::string chosen = answer.substr(7);
            *path = new char[chosen.size() + 1];
            chosen.copy(*path, chosen.size());
            (*path)[chosen.size()] = '\0';
            return true;
        }

    private:
        void Record(const char* call, const char* text)
        {
            m_Owner.calls.push_back(std::string(call) + (text != nullptr ? text : "(null)"));
        }
        CScriptedDialogs& m_Owner;
    };

    CDialog* Make(const char* kind)
    {
        calls.push_back(kind);
        return new CDialog(*this);
    }

    std::deque<std::string> m_Answers;
    IDialogProvider* m_pPrevious;
};

// Records the programs the system's open command would start, instead of starting them.
class CRecordingProcessRunner : public Platform::IProcessRunner
{
public:
    CRecordingProcessRunner() : m_pPrevious(Platform::SetProcessRunner(this)) {}
    ~CRecordingProcessRunner() override { Platform::SetProcessRunner(m_pPrevious); }
    using Runs = std::vector<std::vector<std::string>>;
    int Run(const std::vector<std::string>& arguments) override
    {
        runs.push_back(arguments);
        return 0;
    }
    Runs runs;

private:
    Platform::IProcessRunner* m_pPrevious;
};

// Sees every message box, records it and answers it with the test's function (a box left
// unanswered would wait for ever); puts the main loop's clock back at the end.
class CMessageBoxAnswers : public GUI::Private::IMessageBoxTestHook
{
public:
    struct SBox
    {
        std::string text;
        std::string title;
        std::vector<std::string> buttons;
        GUI::Private::ENativeAlertStyle style;
    };
    explicit CMessageBoxAnswers(std::function<void(GUI::Private::CMessageBoxDialog&)> answer =
                                    [](GUI::Private::CMessageBoxDialog& box) { box.Answer(0); })
        : m_Answer(std::move(answer))
    {
        GUI::Private::SetMessageBoxTestHook(this);
    }
    ~CMessageBoxAnswers() override
    {
        GUI::Private::SetMessageBoxTestHook(nullptr);
        Platform::CX11MainLoop::GetMain().GetRunLoop().SetClockOffsetForTesting({});
        Platform::CX11MainLoop::GetMain().GetRunLoop().FreezeClockForTesting(false);
    }
    void MessageBoxShown(GUI::Private::CMessageBoxDialog& box) override
    {
        SBox seen{box.GetText().GetString(), box.GetTitle().GetString(), {}, box.GetStyle()};
        for (const Core::CCharString& caption : box.GetButtons())
            seen.buttons.emplace_back(caption.GetString());
        boxes.push_back(seen);
        m_Answer(box);
    }
    // Holds the main loop's clock still, so that only SetClock moves it.
    static void FreezeClock() { Platform::CX11MainLoop::GetMain().GetRunLoop().FreezeClockForTesting(true); }
    // The main loop's timers see this much time gone by.
    static void SetClock(double seconds)
    {
        Platform::CX11MainLoop::GetMain().GetRunLoop().SetClockOffsetForTesting(
            std::chrono::duration_cast<Platform::CRunLoopTimer::Clock::duration>(
                std::chrono::duration<double>(seconds)));
    }

    // Each box seen as "title: text", critical ones marked " (critical)".
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> shown;
        for (const SBox& box : boxes)
            shown.push_back(box.title + ": " + box.text +
                            (box.style == GUI::Private::kAlertStyleCritical ? " (critical)" : ""));
        return shown;
    }

    std::vector<SBox> boxes;

private:
    std::function<void(GUI::Private::CMessageBoxDialog&)> m_Answer;
};

// A skin model whose MODEL part the test writes, with the GUI action types registered, and
// a folder of the test's own for the files it makes.
struct SGUIActionModel : AppEngine::Test::SModelTagsModel
{
    // "required" as the base's: "*" builds every object, "" only what a pre-parse finds.
    explicit SGUIActionModel(const char* required = "*", System::ITimerProvider* timerProvider = nullptr)
        : SModelTagsModel(required, timerProvider)
    {
        RegisterGUIActionTypes(factory);
        const char* root = std::getenv("CORVEL_TEST_TMP");
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::string(root != nullptr ? root : "/tmp") + "/gui-actions/" + test->test_suite_name() + "." +
                 test->name();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        std::filesystem::create_directories(folder, ignored);
    }
    // The skin's action itself, which runs also while its model action is disabled.
    ICustomAction* CustomAction(const char* actionId)
    {
        auto* wrapper = dynamic_cast<CCustomActionWrapper*>(
            Find<DataModel::Objects::IConstAction>(actionId, DataModel::ModelInterfaceIDs::kConstAction));
        return wrapper != nullptr ? wrapper->GetAction() : nullptr;
    }
    std::string Text(const char* stringId) { return String(stringId)->GetValue(); }
    // A path under the test's folder, its missing folders made.
    std::string Path(const std::string& relative, bool makeFolders = true)
    {
        const std::filesystem::path path = std::filesystem::path(folder) / relative;
        std::error_code ignored;
        if (makeFolders)
            std::filesystem::create_directories(path.parent_path(), ignored);
        return path.string();
    }
    std::string MakeFile(const std::string& relative, const std::string& content = "x")
    {
        const std::string path = Path(relative);
        std::ofstream(path) << content;
        return path;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string folder;
};

// The values the model's "alive" parameter takes while the action runs (boxes answered).
inline std::vector<double> AliveValuesWhileRunning(SGUIActionModel& skin, const char* action)
{
    ISkinModel::ICaptureParam* alive = skin.Param("alive");
    std::vector<double> seen;
    Corvel::Test::CLambdaCommand record([&] { seen.push_back(alive->GetValue()); });
    alive->GetValueChangedEvent().Connect(&record);
    CMessageBoxAnswers boxes;
    skin.Run(action);
    alive->GetValueChangedEvent().DisconnectAll(&record);
    return seen;
}

// An object file's root element and tags as "root applicative_type data_type", the missing
// ones left out; "unreadable" when it does not load.
inline std::string ObjectFileTags(const std::string& path)
{
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS || document.RootElement() == nullptr)
        return "unreadable";
    const tinyxml2::XMLElement* root = document.RootElement();
    std::string tags = root->Name();
    for (const char* tag : {"applicative_type", "data_type"})
        if (const char* value = root->Attribute(tag))
            tags += std::string(" ") + value;
    return tags;
}

// The text with every "{F}" replaced by the folder.
inline std::string InFolder(std::string text, const std::string& folder)
{
    for (std::size_t at = text.find("{F}"); at != std::string::npos; at = text.find("{F}", at + folder.size()))
        text.replace(at, 3, folder);
    return text;
}

// Roots A and B of the test's folder, as an attribute.
inline constexpr char kRoots[] = R"( root_path="{F}/A;{F}/B")";

} // namespace Corvel::AppEngine::GUIActions::Test
