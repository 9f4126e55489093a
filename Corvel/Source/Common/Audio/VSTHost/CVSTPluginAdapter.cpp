/*
 * Loads a VST2 module, wraps the effect it makes as a plug-in instance, answers the effect's calls
 * to the host and lists the sub-plug-ins of a shell. Creation runs from LoadBundle through the
 * entry point to the adapter's constructor, which stores its own address in the effect's resvd1.
 * VSTHostCallback gets from that field back to the adapter and uses its processor and editor only
 * once the open flag is set. Entry points run under one load lock, because the shell identifier
 * they may ask for is a global. State is saved as the plug-in's own chunk or as one value per
 * parameter.
 */
#include "Audio/VSTHost/CVSTPluginAdapter.h"

#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "System/CCriticalSection.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

namespace Corvel::Audio::VSTHost {

namespace VST2 = Platform::VST2;

namespace {

constexpr std::int32_t kVersionAnswer = 2400;
constexpr std::int32_t kVendorVersionAnswer = 1000;
// Answers given while no adapter is open, for instance to a plug-in that asks during effOpen, when
// the processor does not exist yet.
constexpr std::int32_t kNeutralSampleRate = 44100;
constexpr std::int32_t kNeutralBlockSize = 512;
constexpr std::int32_t kLanguageEnglish = 1;
constexpr const char* kHostVendor = "Ferrand Audio";
constexpr const char* kHostProduct = "Ferrand's VST Host";

// Guards entry-point calls and the shell identifier; never destroyed before exit.
System::CCriticalSection& LoadLock()
{
    // Allocated once and left undeleted, so the lock still exists for code that runs during static
    // destruction.
    static auto* lock = new System::CCriticalSection;
    return *lock;
}

// Read by the host call-back while an entry point runs; written under the load lock.
std::atomic<std::int32_t> g_CurrentShellID{0};

struct CLoadLockGuard
{
    CLoadLockGuard() { LoadLock().Lock(); }
    ~CLoadLockGuard() { LoadLock().Unlock(); }
};

// Makes an effect while the shell identifier is published. With shellID 1234, a shell that asks
// audioMasterCurrentId from inside its entry point gets 1234; once the entry point has returned
// the answer is 0 again. The lock keeps a second load from replacing the identifier in between.
VST2::AEffect* CallEntryPoint(VST2::VSTPluginMainProc entry, std::int32_t shellID)
{
    CLoadLockGuard guard;
    g_CurrentShellID = shellID;
    VST2::AEffect* effect = entry(&VSTHostCallback);
    g_CurrentShellID = 0;
    return effect;
}

// Tries the VSTPluginMain export first and the older name main second; null when the module has
// neither.
VST2::VSTPluginMainProc FindEntryPoint(CBundle* bundle)
{
    void* entry = GetBundleProc(bundle, "VSTPluginMain");
    if (entry == nullptr)
        entry = GetBundleProc(bundle, "main");
    return reinterpret_cast<VST2::VSTPluginMainProc>(entry);
}

// Gives the display name used when a plug-in reports none. A path that ends in a separator has no
// file name, so its parent is taken: "/x/Foo.vst/" becomes "/x/Foo.vst" and then "Foo". An
// exception from the path code gives an empty string.
std::string FileNameWithoutExtension(const char* path)
{
    try
    {
        std::filesystem::path file(path);
        if (!file.has_filename())
            file = file.parent_path();
        return file.stem().string();
    }
    catch (...)
    {
        return {};
    }
}

// A plug-in that writes a full-width text without terminator still reads as text.
void Terminate(char* buffer, std::size_t size)
{
    buffer[size - 1] = '\0';
}

// Categories without a case of their own, kPlugCategShell among them, become kCategoryOther.
std::int32_t MapCategory(VST2::VstIntPtr category)
{
    switch (category)
    {
    case VST2::kPlugCategUnknown: return DSP::kCategoryUnspecified;
    case VST2::kPlugCategEffect: return DSP::kCategoryEffect;
    case VST2::kPlugCategSynth: return DSP::kCategoryInstrument;
    case VST2::kPlugCategAnalysis: return DSP::kCategoryAnalyzer;
    case VST2::kPlugCategMastering: return DSP::kCategoryDynamics;
    case VST2::kPlugCategRoomFx: return DSP::kCategoryReverb;
    case VST2::kPlugCategGenerator: return DSP::kCategoryGenerator;
    default: return DSP::kCategoryOther;
    }
}

// Clears the whole field and copies at most one character less than its length, so the text stays
// terminated however long it is. The buffer behind ptr must hold kVstMaxVendorStrLen characters.
void WriteHostString(void* ptr, const char* text)
{
    auto* field = static_cast<char*>(ptr);
    std::memset(field, 0, VST2::kVstMaxVendorStrLen);
    std::strncpy(field, text, VST2::kVstMaxVendorStrLen - 1);
}

// The parameter the plug-in names; null before the adapter is open or for an index
// outside the list.
CVSTHostParamAdapter* FindParameter(CVSTPluginAdapter* open, VST2::VstInt32 index) // audio thread
{
    return open != nullptr ? open->GetVSTAudioProcessor().GetParamsAdapter().GetAdapter(index) : nullptr;
}

} // namespace

// --- Programs -----------------------------------------------------------------------

const char* CVSTPreset::GetName() const
{
    // Emptied first, so a plug-in that ignores the opcode yields an empty name instead of the one
    // from the previous call. The returned pointer refers to this member and its text changes with
    // the next GetName.
    m_Name[0] = '\0';
    if (m_pEffect != nullptr)
    {
        m_pEffect->dispatcher(m_pEffect, VST2::effGetProgramNameIndexed, m_Index, 0, m_Name, 0.0F);
        Terminate(m_Name, sizeof(m_Name));
    }
    return m_Name;
}

void CVSTPreset::Load()
{
    // Compares with the effect's present numPrograms, which may have dropped since the list was
    // built. The program number travels in the value argument, not in index.
    if (m_pEffect != nullptr && m_Index < m_pEffect->numPrograms)
        m_pEffect->dispatcher(m_pEffect, VST2::effSetProgram, 0, m_Index, nullptr, 0.0F);
}

// --- Adapter --------------------------------------------------------------------------

// The effect is opened before the processor is made, since the processor already asks
// the plug-in for its pins and capabilities; the call-back finds this adapter not open yet.
CVSTPluginAdapter::CVSTPluginAdapter(VST2::AEffect* effect, CBundle* bundle, const char* fallbackName)
    : m_pEffect((effect->resvd1 = reinterpret_cast<VST2::VstIntPtr>(this), effect->resvd2 = 0,
                 effect->dispatcher(effect, VST2::effOpen, 0, 0, nullptr, 0.0F), effect)),
      m_pBundle(bundle), m_ProductInfo(nullptr, nullptr), m_Processor(effect, &VSTHostCallback),
      m_PresetFile(effect)
{
    m_ProductInfo.SetCategory(DSP::kCategoryUnspecified);
    // The editor depends on the effect's flag alone; if the allocation fails, the plug-in simply
    // counts as having no editor.
    if ((m_pEffect->flags & VST2::effFlagsHasEditor) != 0)
        m_pEditor.reset(new (std::nothrow) CVSTEditorAdapter(m_pEffect));
    // Pairs with the acquire load in IsOpen: a thread that sees true also sees the finished
    // processor and editor. The product information and programs are filled in later, but the
    // call-back does not touch those.
    m_bOpen.store(true, std::memory_order_release);

    char text[256];
    text[0] = '\0';
    Dispatch(VST2::effGetEffectName, 0, 0, text);
    Terminate(text, sizeof(text));
    // An empty effect name is replaced by the fallback, which CreateVSTPluginAdapter takes from
    // the module's file name.
    m_ProductInfo.SetName(text[0] != '\0' ? text : (fallbackName != nullptr ? fallbackName : ""));

    text[0] = '\0';
    Dispatch(VST2::effGetVendorString, 0, 0, text);
    Terminate(text, sizeof(text));
    m_ProductInfo.SetCopyright(text);
    m_ProductInfo.SetVendor(text);

    text[0] = '\0';
    Dispatch(VST2::effGetProductString, 0, 0, text);
    Terminate(text, sizeof(text));
    m_ProductInfo.SetComment(text);

    std::int32_t category = MapCategory(Dispatch(VST2::effGetPlugCategory));
    // The synth flag outranks the reported category: a plug-in that answers kPlugCategUnknown but
    // sets effFlagsIsSynth is listed as an instrument.
    if ((m_pEffect->flags & VST2::effFlagsIsSynth) != 0)
        category = DSP::kCategoryInstrument;
    m_ProductInfo.SetCategory(category);

    const std::int32_t programs = std::max(m_pEffect->numPrograms, 0);
    m_Presets.GetVector().SetSize(programs);
    for (std::int32_t k = 0; k < programs; ++k)
        m_Presets.GetVector()[k] = CVSTPreset(k, m_pEffect);
}

CVSTPluginAdapter::~CVSTPluginAdapter()
{
    // Cleared before anything is torn down, so that calls the plug-in makes while its editor and
    // effect close find no adapter and get the neutral answers.
    m_pEffect->resvd1 = 0;
    m_pEditor.reset(); // closes an open editor before the effect goes
    Dispatch(VST2::effClose);
    // Follows effClose because the dispatcher is code inside this module.
    ReleaseBundle(m_pBundle);
}

VST2::VstIntPtr CVSTPluginAdapter::Dispatch(std::int32_t opcode, std::int32_t index, VST2::VstIntPtr value, void* ptr,
                                            float opt) const
{
    return m_pEffect->dispatcher(m_pEffect, opcode, index, value, ptr, opt);
}

// Each write stands before "&& ok", so the remaining fields are still written after a failure
// while the result stays false. DeSerialize looks the fields up by the same names.
bool CVSTPluginAdapter::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteInt32("version", 2);
    ok = stream.WriteBool("bypassed", m_Processor.IsBypassed()) && ok;
    ok = stream.WriteInt32("uniqueID", m_pEffect->uniqueID) && ok;
    if ((m_pEffect->flags & VST2::effFlagsProgramChunks) != 0)
    {
        void* chunk = nullptr;
        // Index 0 asks for the whole bank, not just the current program. The block belongs to the
        // plug-in, so it is not freed here.
        const VST2::VstIntPtr size = Dispatch(VST2::effGetChunk, 0, 0, &chunk);
        // A negative size or a missing block is the plug-in's failure, not an empty state.
        ok = size >= 0 && (size == 0 || chunk != nullptr) &&
             stream.WriteData("chunk", chunk, static_cast<std::uint64_t>(size)) && ok;
    }
    else
    {
        char name[16];
        for (std::int32_t i = 0; i < m_Processor.GetParameterCount(); ++i)
        {
            // Parameters are named by index, "p0", "p1" and so on; the longest, "p" with ten
            // digits and the terminator, needs 12 of the 16 characters.
            std::snprintf(name, sizeof(name), "p%d", i);
            ok = stream.WriteDouble(name, m_pEffect->getParameter(m_pEffect, i)) && ok;
        }
    }
    ok = stream.WriteInt32("programNumber", static_cast<std::int32_t>(Dispatch(VST2::effGetProgram))) && ok;
    char programName[96];
    programName[0] = '\0';
    Dispatch(VST2::effGetProgramName, 0, 0, programName);
    Terminate(programName, sizeof(programName));
    ok = stream.WriteString("programName", programName) && ok;
    return ok;
}

bool CVSTPluginAdapter::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const bool partial = stream.IsPartial();
    std::int32_t version = 0;
    // A full state without a version counts as version 1. A partial one keeps the version already
    // held, since the field may just have been left out.
    if (stream.ReadInt32("version", version))
        m_StateVersion = version;
    else if (!partial)
        m_StateVersion = 1;

    bool bypassed = false;
    const bool hasBypassed = stream.ReadBool("bypassed", bypassed);
    if (hasBypassed)
        m_Processor.SetBypass(bypassed);

    std::int32_t uniqueID = 0;
    const bool hasUniqueID = stream.ReadInt32("uniqueID", uniqueID);
    if (hasUniqueID && uniqueID != m_pEffect->uniqueID)
        return false; // another plug-in's state

    const bool chunks = (m_pEffect->flags & VST2::effFlagsProgramChunks) != 0;
    // Starts true so that a plug-in without chunks is not failed at the end for lacking one.
    bool hasChunk = true;
    if (chunks)
    {
        void* data = nullptr;
        std::int32_t size = 0;
        hasChunk = stream.ReadData("chunk", data, size);
        // Index 1 means a single program and index 0 a whole bank, so version 1 states are loaded
        // as a program and version 2 states as a bank. An empty chunk counts as present but is not
        // sent.
        if (hasChunk && size > 0 && data != nullptr)
            Dispatch(VST2::effSetChunk, m_StateVersion < 2 ? 1 : 0, size, data);
        // ReadData hands over an array that is released here, whether or not it was sent; deleting
        // null does nothing.
        delete[] static_cast<char*>(data);
    }

    // The program is selected before the parameter values are restored below, because
    // effSetProgram makes the plug-in load that program's own values and would overwrite them. The
    // name follows the selection, since effSetProgramName renames the current program.
    if (m_StateVersion > 1)
    {
        std::int32_t program = 0;
        if (stream.ReadInt32("programNumber", program))
            Dispatch(VST2::effSetProgram, 0, program);
        char* programName = nullptr;
        if (stream.ReadString("programName", programName) && programName != nullptr)
            Dispatch(VST2::effSetProgramName, 0, 0, programName);
        delete[] programName;
    }

    if (!chunks)
    {
        // Through the parameters, so that whatever is linked to one hears the restore.
        auto& parameters = m_Processor.GetParameters();
        char name[16];
        for (std::int32_t i = 0; i < parameters.GetCount(); ++i)
        {
            std::snprintf(name, sizeof(name), "p%d", i);
            double value = 0.0;
            if (!stream.ReadDouble(name, value))
                value = 0.0; // the parameter's default
            parameters.GetAt(i).SetValue(value);
        }
    }

    // A full state must hold the bypass flag, the unique id and, for chunk plug-ins, the chunk. If
    // one is absent the result is false, although the fields that were found have been applied by
    // then. A partial state may lack them.
    if (hasBypassed && hasUniqueID && hasChunk)
        return true;
    return partial;
}

// --- Host call-back -------------------------------------------------------------------

VST2::VstIntPtr VSTHostCallback(VST2::AEffect* effect, VST2::VstInt32 opcode, VST2::VstInt32 index,
                                VST2::VstIntPtr value, void* ptr, float opt)
{
    (void)opt;
    // The effect is null when a plug-in calls from its entry point before it has one to pass. Zero
    // in resvd1 means that no adapter belongs to the effect, as during shell listing.
    auto* adapter = effect != nullptr ? reinterpret_cast<CVSTPluginAdapter*>(effect->resvd1) : nullptr;
    CVSTPluginAdapter* open = adapter != nullptr && adapter->IsOpen() ? adapter : nullptr;
    switch (opcode)
    {
    case VST2::audioMasterAutomate:
        if (CVSTHostParamAdapter* parameter = FindParameter(open, index))
            parameter->NotifyValueChanged();
        return 0;
    case VST2::audioMasterVersion: return kVersionAnswer;
    case VST2::audioMasterCurrentId: return g_CurrentShellID.load();
    case VST2::audioMasterGetTime:
        if (open == nullptr)
            return 0;
        open->GetVSTAudioProcessor().SetTimeInfoWanted();
        return reinterpret_cast<VST2::VstIntPtr>(open->GetVSTAudioProcessor().GetTimeInfo());
    case VST2::audioMasterProcessEvents:
        if (open == nullptr)
            return 0;
        return open->GetVSTAudioProcessor().ReceivePluginMIDI(static_cast<const VST2::VstEvents*>(ptr)) ? 1 : 0;
    case VST2::audioMasterSizeWindow:
        // The width comes in index and the height in value. A plug-in that requests sizes itself
        // no longer needs polling. The answer is 1 even when there is no editor.
        if (CVSTEditorAdapter* editor = open != nullptr ? open->GetVSTEditor() : nullptr)
        {
            editor->DisableSizePolling();
            editor->SetSize(index, static_cast<std::int32_t>(value));
        }
        return 1;
    case VST2::audioMasterGetSampleRate:
        if (open == nullptr)
            return kNeutralSampleRate;
        // Rounding to float first absorbs tiny errors in the double: 47999.9999 becomes 48000.0F
        // and then 48000, where a direct cast to an integer would give 47999.
        return static_cast<VST2::VstIntPtr>(static_cast<float>(open->GetVSTAudioProcessor().GetSampleRate()));
    case VST2::audioMasterGetBlockSize:
        return open == nullptr ? kNeutralBlockSize : open->GetVSTAudioProcessor().GetHostBlockSize();
    case VST2::audioMasterGetCurrentProcessLevel:
        return open == nullptr ? 0 : open->GetVSTAudioProcessor().GetProcessLevel();
    case VST2::audioMasterGetVendorString:
        if (ptr != nullptr)
            WriteHostString(ptr, kHostVendor);
        return 0;
    case VST2::audioMasterGetProductString:
        if (ptr != nullptr)
            WriteHostString(ptr, kHostProduct);
        return 0;
    case VST2::audioMasterGetVendorVersion: return kVendorVersionAnswer;
    case VST2::audioMasterCanDo:
    {
        if (ptr == nullptr)
            return 0;
        const char* text = static_cast<const char*>(ptr);
        static constexpr const char* kAnswered[] = {"sizeWindow",       "sendVstEvents", "sendVstMidiEvent",
                                                    "receiveVstMidiEvent", "receiveVstEvents", "shellCategory",
                                                    "sendVstTimeInfo"};
        // The question alone turns size polling off, before a first audioMasterSizeWindow arrives.
        if (std::strcmp(text, "sizeWindow") == 0 && open != nullptr && open->GetVSTEditor() != nullptr)
            open->GetVSTEditor()->DisableSizePolling();
        for (const char* capability : kAnswered)
            if (std::strcmp(text, capability) == 0)
                return 1;
        // Capabilities not in the list are answered with 0, the VST2 value for "don't know".
        return 0;
    }
    case VST2::audioMasterGetLanguage: return kLanguageEnglish;
    case VST2::audioMasterBeginEdit:
        if (CVSTHostParamAdapter* parameter = FindParameter(open, index))
            parameter->OnPluginBeginEdit();
        return 0;
    case VST2::audioMasterEndEdit:
        if (CVSTHostParamAdapter* parameter = FindParameter(open, index))
            parameter->OnPluginEndEdit();
        return 0;
    default: return 0;
    }
}

// --- Creation ---------------------------------------------------------------------------

CVSTPluginAdapter* CreateVSTPluginAdapter(const char* path, std::int32_t shellID)
{
    CBundle* bundle = LoadBundle(path);
    if (bundle == nullptr)
        return nullptr;
    // From here on the module reference must be given back on each failure; on success the adapter
    // takes it over and its destructor releases it.
    VST2::VSTPluginMainProc entry = FindEntryPoint(bundle);
    if (entry == nullptr)
    {
        ReleaseBundle(bundle);
        return nullptr;
    }
    VST2::AEffect* effect = CallEntryPoint(entry, shellID);
    // The magic number is compared before the dispatcher is called, so a structure that is not a
    // VST2 effect is rejected without being run.
    if (effect == nullptr || effect->magic != VST2::kEffectMagic || effect->dispatcher == nullptr)
    {
        ReleaseBundle(bundle);
        return nullptr;
    }
    const std::string fallback = FileNameWithoutExtension(path);
    auto* adapter = new (std::nothrow) CVSTPluginAdapter(effect, bundle, fallback.c_str());
    // A failed allocation means the constructor never ran, so nobody else would close the effect
    // or release the module.
    if (adapter == nullptr)
    {
        effect->dispatcher(effect, VST2::effClose, 0, 0, nullptr, 0.0F);
        ReleaseBundle(bundle);
    }
    return adapter;
}

// Creates, opens and destroys a complete plug-in to read one number, so the module's code really
// runs. A module that is no shell may ignore the identifier, which is why the resulting unique id
// is compared.
bool TestVSTPluginID(const char* path, std::int32_t pluginID)
{
    CVSTPluginAdapter* adapter = CreateVSTPluginAdapter(path, pluginID);
    if (adapter == nullptr)
        return false;
    const bool same = adapter->GetUniqueID() == pluginID;
    delete adapter;
    return same;
}

// --- Shell listing ------------------------------------------------------------------------

CVSTPluginAdapter::CVSTShellIterator::CVSTShellIterator(const char* bundlePath)
{
    // Keeps just the path; the module is loaded by First.
    m_BundlePath.SetText(bundlePath != nullptr ? bundlePath : "");
}

CVSTPluginAdapter::CVSTShellIterator::~CVSTShellIterator()
{
    Finish();
}

void CVSTPluginAdapter::CVSTShellIterator::CloseEffect()
{
    if (m_pEffect != nullptr)
    {
        // Also used on a shell effect, which was never sent effOpen. Setting the pointer to null
        // makes a repeated call do nothing.
        m_pEffect->dispatcher(m_pEffect, VST2::effClose, 0, 0, nullptr, 0.0F);
        m_pEffect = nullptr;
    }
}

// Closes the effect while its module is still loaded, then returns the reference. The flag makes
// sure that is done once, even when the destructor follows an explicit Finish.
void CVSTPluginAdapter::CVSTShellIterator::Finish()
{
    CloseEffect();
    if (m_bHoldsReference)
    {
        ReleaseBundle(m_pBundle);
        m_bHoldsReference = false;
    }
    m_CurrentID = -1;
}

void CVSTPluginAdapter::CVSTShellIterator::First()
{
    // Set before loading, so every early return below leaves IsDone true and the listing empty.
    m_CurrentID = -1;
    m_bIsShell = false;
    if (m_pBundle == nullptr)
    {
        m_pBundle = LoadBundle(m_BundlePath.GetString());
        m_bHoldsReference = m_pBundle != nullptr;
    }
    if (m_pBundle == nullptr)
        return;
    if (m_pEffect == nullptr)
    {
        VST2::VSTPluginMainProc entry = FindEntryPoint(m_pBundle);
        if (entry == nullptr)
            return;
        // Identifier 0 asks a shell for itself instead of one of its sub-plug-ins.
        m_pEffect = CallEntryPoint(entry, 0);
        if (m_pEffect == nullptr || m_pEffect->magic != VST2::kEffectMagic || m_pEffect->dispatcher == nullptr)
        {
            m_pEffect = nullptr;
            return;
        }
    }
    // No adapter exists for this effect, so VSTHostCallback must find zero here and not whatever
    // the plug-in left in the field.
    m_pEffect->resvd1 = 0;
    m_pEffect->resvd2 = 0;
    // The category is asked before effOpen. A shell's effect stays alive for Next to query, and
    // the first sub-plug-in is fetched at once so that the iterator already stands on an entry.
    if (m_pEffect->dispatcher(m_pEffect, VST2::effGetPlugCategory, 0, 0, nullptr, 0.0F) == VST2::kPlugCategShell)
    {
        m_bIsShell = true;
        Next();
        return;
    }
    // A plain plug-in is opened just to read its name and closed again below. It is listed with
    // identifier 0, and the following Next ends the listing because m_bIsShell is false.
    m_pEffect->dispatcher(m_pEffect, VST2::effOpen, 0, 0, nullptr, 0.0F);
    char name[256];
    name[0] = '\0';
    m_pEffect->dispatcher(m_pEffect, VST2::effGetEffectName, 0, 0, name, 0.0F);
    Terminate(name, sizeof(name));
    m_CurrentName.SetText(name[0] != '\0' ? name : FileNameWithoutExtension(m_BundlePath.GetString()).c_str());
    m_CurrentID = 0;
    CloseEffect();
}

// The shell keeps its own position and reports 0 after its last entry. If it reports 101, 102 and
// 0, First stops at 101, one Next gives 102 and another sets -1, which IsDone reads as the end.
void CVSTPluginAdapter::CVSTShellIterator::Next()
{
    if (m_bIsShell && m_pEffect != nullptr)
    {
        char name[128] = {};
        const VST2::VstIntPtr id = m_pEffect->dispatcher(m_pEffect, VST2::effShellGetNextPlugin, 0, 0, name, 0.0F);
        if (id != 0)
        {
            Terminate(name, sizeof(name));
            m_CurrentID = static_cast<std::int32_t>(id);
            m_CurrentName.SetText(name);
            return;
        }
    }
    m_CurrentID = -1;
}

} // namespace Corvel::Audio::VSTHost
