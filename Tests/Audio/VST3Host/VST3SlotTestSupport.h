#pragma once

// What the slot tests share: a temporary home with its own ~/.vst3, copies of the fake
// modules installed there under chosen names, access to a module's probe, and saved
// slot documents written by hand.

#include "Audio/PluginHost/CPluginRelocationCache.h"
#include "Audio/VST3Host/CVST3PluginAdapter.h"
#include "Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Audio/VST3Host/VST3PluginFolders.h"
#include "Platform/VST3/FUIDText.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/ISerialize.h"
#include "Serialization/IWriteDataStream.h"
#include "Tests/Audio/Plugin/TemporaryHome.h"
#include "Tests/Audio/PluginHost/SlotTextSupport.h"
#include "Tests/Audio/VST3Host/Fakes/FakeProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Corvel::Audio::VST3Host::TestSupport {

namespace fs = std::filesystem;

// The fake modules as built; not built for every configuration (the ThreadSanitizer build).
#if defined(CORVEL_VST3_FAKE_SINGLE) && defined(CORVEL_VST3_FAKE_EQ)
inline const std::string kSingle = CORVEL_VST3_FAKE_SINGLE;
inline const std::string kEQ = CORVEL_VST3_FAKE_EQ;
#endif

// Copies a built bundle to destination (a ".vst3" folder path), its shared object renamed
// after the new bundle, as a user who renames a module in a file manager and a build
// that names the code after the bundle would leave it.
inline bool InstallBundle(const std::string& source, const fs::path& destination)
{
    std::error_code error;
    fs::create_directories(destination.parent_path(), error);
    fs::copy(source, destination, fs::copy_options::recursive, error);
    if (error)
        return false;
    const fs::path code = destination / "Contents" / "x86_64-linux";
    for (const auto& entry : fs::directory_iterator(code, error))
    {
        if (entry.path().extension() == ".so")
        {
            fs::rename(entry.path(), code / (destination.stem().string() + ".so"), error);
            return !error;
        }
    }
    return false;
}

// The probe of the module at that path (the same loaded code that a slot opening the
// same path uses). The module stays open while the object lives.
class CProbe
{
public:
    explicit CProbe(const std::string& bundlePath)
    {
        m_pModule = OpenVST3Module(bundlePath.c_str());
        m_pFactory = m_pModule != nullptr ? GetVST3Factory(m_pModule) : nullptr;
        if (m_pFactory != nullptr)
            m_pFactory->queryInterface(FakeVST3::IFakeProbe::iid.bytes, reinterpret_cast<void**>(&m_pProbe));
    }
    CProbe(const CProbe&) = delete;
    CProbe& operator=(const CProbe&) = delete;
    ~CProbe()
    {
        if (m_pProbe != nullptr)
            m_pProbe->release();
        if (m_pFactory != nullptr)
            m_pFactory->release();
        if (m_pModule != nullptr)
            CloseVST3Module(m_pModule);
    }

    FakeVST3::IFakeProbe* operator->() const { return m_pProbe; }
    explicit operator bool() const { return m_pProbe != nullptr; }

    // How many journal events have that name ("single.created").
    int Count(const char* name) const
    {
        int count = 0;
        for (VST3::int32 i = 0; i < m_pProbe->getEventCount(); ++i)
        {
            FakeVST3::FakeEvent event{};
            if (m_pProbe->getEvent(i, &event) == VST3::kResultOk && std::strcmp(event.name, name) == 0)
                ++count;
        }
        return count;
    }
    std::vector<FakeVST3::FakeEvent> Events() const
    {
        std::vector<FakeVST3::FakeEvent> events;
        for (VST3::int32 i = 0; i < m_pProbe->getEventCount(); ++i)
        {
            FakeVST3::FakeEvent event{};
            if (m_pProbe->getEvent(i, &event) == VST3::kResultOk)
                events.push_back(event);
        }
        return events;
    }
    std::vector<char> Blob(const char* which) const
    {
        std::vector<char> bytes(4096);
        const VST3::int32 size = m_pProbe->getBlob(which, bytes.data(), static_cast<VST3::int32>(bytes.size()));
        bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
        return bytes;
    }
    void SetBlob(const char* which, const std::string& bytes)
    {
        m_pProbe->setBlob(which, bytes.data(), static_cast<VST3::int32>(bytes.size()));
    }

private:
    VSTHost::CBundle* m_pModule = nullptr;
    VST3::IPluginFactory* m_pFactory = nullptr;
    FakeVST3::IFakeProbe* m_pProbe = nullptr;
};

// A saved plug-in state as the adapter writes it, with a chosen component chunk.
struct CSavedPluginState : Serialization::ISerialize
{
    explicit CSavedPluginState(std::string bytes)
        : chunk(std::move(bytes))
    {
    }
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        bool ok = stream.WriteInt32("version", 1);
        ok = stream.WriteBool("bypassed", false) && ok;
        return stream.WriteData("chunk", chunk.data(), chunk.size()) && ok;
    }
    std::string chunk;
};

// A saved slot document, as a host session or a preset carries it. Fields left unset are
// not written.
struct CSlotDocument
{
    std::optional<std::string> path;
    std::optional<VST3::Iid> classID;
    std::optional<bool> savedState;
    std::optional<std::string> chunk;
    std::optional<std::string> pluginName;

    // The state goes under the name of the class identifier written.
    void WriteTo(Serialization::IWriteDataStream& stream) const
    {
        stream.WriteString("type", "vst3");
        if (path)
            stream.WriteString("path", path->c_str());
        if (classID)
            stream.WriteString("pluginID", VST3::ToText(*classID).c_str());
        if (savedState)
            stream.WriteBool("savedState", *savedState);
        if (chunk)
            stream.WriteObject(CVST3PluginPropertyValue::GetStateObjectName(classID.value_or(VST3::Iid())).GetString(),
                               CSavedPluginState(*chunk));
        if (pluginName)
            stream.WriteString("pluginName", pluginName->c_str());
    }
};

// Reads the document into the value through an XML document, as a session load does.
inline bool Load(CVST3PluginPropertyValue& value, const CSlotDocument& document)
{
    Serialization::CXmlDataObject xml("Slot");
    document.WriteTo(xml);
    return value.DeSerialize(xml);
}

using PluginHost::TestSupport::LoadText;
using PluginHost::TestSupport::SaveText;

// The component chunk of the state the value saved; empty when it wrote none.
inline std::string SavedChunk(const CVST3PluginPropertyValue& value)
{
    Serialization::CMemDataObject saved;
    value.Serialize(saved);
    struct CChunkReader : Serialization::IDeSerialize
    {
        bool DeSerialize(const Serialization::IReadDataStream& stream) override
        {
            void* data = nullptr;
            std::int32_t size = 0;
            if (!stream.ReadData("chunk", data, size))
                return false;
            bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
            delete[] static_cast<char*>(data);
            return true;
        }
        std::string bytes;
    } reader;
    saved.ReadObject(CVST3PluginPropertyValue::GetStateObjectName(value.GetClassID()).GetString(), reader);
    return reader.bytes;
}

// A test with HOME in a fresh folder holding an empty ~/.vst3, and an empty relocation
// cache.
class CVST3HomeTest : public Test::CTemporaryHomeTest
{
protected:
    void SetUp() override
    {
        CTemporaryHomeTest::SetUp();
        fs::create_directories(PluginsFolder());
        GetVST3RelocationCache().Clear();
    }
    void TearDown() override
    {
        GetVST3RelocationCache().Clear();
        CTemporaryHomeTest::TearDown();
    }

    fs::path PluginsFolder() const { return fs::path(Home()) / ".vst3"; }
    // Installs a copy of the built bundle at ~/.vst3/<relative>.vst3; its path.
    std::string Install(const std::string& source, const std::string& relative) const
    {
        const fs::path destination = PluginsFolder() / (relative + ".vst3");
        EXPECT_TRUE(InstallBundle(source, destination)) << destination;
        return destination.string();
    }
};

} // namespace Corvel::Audio::VST3Host::TestSupport
