/*
 * Builds a complete set of fake plug-in links around one editor and leaves it unconnected until a
 * test or a derived fixture calls Connect. The links hold plain pointers to the fixture's members,
 * so declaration order matters: the fakes come first, then the links, then the editor, which is
 * destroyed before everything it uses. Tests steer the fakes through their public fields and read
 * back what the editor did to them.
 */
#pragma once
// An editor connected to recording links, with its alerts and file dialogs scripted.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Audio/Plugin/CGUIConnections.h"
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"
#include "DataModel/CProductInfo.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Tests/AppEngine/GUIActions/GUIActionsTestSupport.h"
#include "Tests/Audio/Plugin/Editor/EditorLinksFakes.h"
#include "Tests/System/TemporaryFolder.h"

namespace Corvel::Test {

// A plug-in state of one number, as copy and paste carry it.
class CNumberState : public Serialization::ISerializable
{
public:
    // Writes under the same key that DeSerialize reads, so a number survives a round trip through
    // a stream.
    bool Serialize(Serialization::IWriteDataStream& stream) const override { return stream.WriteInt32("number", number); }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override { return stream.ReadInt32("number", number); }
    std::int32_t number = 0;
};

class CEditorCommandsTest : public ::testing::Test
{
protected:
    CEditorCommandsTest()
    {
        links.SetProductInfo(&product);
        links.SetPresetsManager(&presets);
        links.SetFilePaths(&paths);
        links.SetDefaultSettings(&defaults);
        links.SetMIDIInputDefault(&useGlobalInput);
        links.SetMIDIOutputDefault(&useGlobalOutput);
        links.SetProgramChangeChannel(&channel);
        links.SetStateSerializable(&state);
        links.SetFormatName("TEST");
    }
    // Detaches the editor while the links and all the fakes behind them still exist.
    ~CEditorCommandsTest() override { editor.SetConnections(nullptr); }

    // Call it again after replacing a link, as the test without a presets manager does.
    void Connect() { editor.SetConnections(&links); }

    // Makes the editor's current preset the file, as a load through the core would.
    void MakeCurrent(const std::string& file)
    {
        presets.currentFile = file;
        presets.currentName = "Current";
        // Assigning the fake's fields raises no event, so the editor has to be told to read them
        // again.
        editor.RefreshPresetInfo();
    }

    std::vector<std::string> Alerts() const { return alerts.Shown(); }

    // Must stay ahead of paths, whose initialiser asks it for the folder.
    CTemporaryFolder scratch;
    CScratchPaths paths{scratch.Path()};
    CFakePresetsManager presets;
    CFakeDefaultSettings defaults;
    CPlainValue<bool> useGlobalInput{false};
    CPlainValue<bool> useGlobalOutput{false};
    CPlainValue<int> channel{-1};
    CNumberState state;
    DataModel::Objects::CProductInfo product{"Ferrand Audio", "Ferrand's Strumfold", "1.31", "2026 Ferrand Audio"};
    Audio::Plugin::CGUIConnections links;
    AppEngine::GUIActions::Test::CMessageBoxAnswers alerts;
    Audio::Plugin::CAudioPluginSkinGUI editor;
};

} // namespace Corvel::Test
