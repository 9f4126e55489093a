/*
 * Hosts one VST3 plug-in class from a module on Linux: it opens the module, creates and
 * initialises the component, finds its controller, and joins both to the host's processor,
 * component handler, editor, presets and preset file. Create does the steps that can fail and
 * hands the results to the constructor, which connects the objects; the destructor undoes this in
 * a fixed order and closes the module last among the plug-in calls. Adapters, HasClass and the
 * shell iterator share the same open and close pair, so module entry and exit follow the bundle's
 * reference count. Plug-in state travels as opaque byte blocks through Serialize and DeSerialize.
 */
#include "Audio/VST3Host/CVST3PluginAdapter.h"

#include "Audio/VST3Host/CVST3AudioProcessor.h"
#include "Audio/VST3Host/CVST3ComponentHandler.h"
#include "Audio/VST3Host/CVST3EditorAdapter.h"
#include "Audio/VST3Host/CVST3HostApplication.h"
#include "Audio/VST3Host/CVST3PresetFile.h"
#include "Platform/VST3/CMemoryStream.h"
#include "Platform/VST3/FUnknownHelpers.h"
#include "Platform/VST3/VST3Text.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace Corvel::Audio::VST3Host
{

using VSTHost::CBundle;

namespace
{

// Class category texts as factories report them. The shell iterator lists classes of the first
// kind, and FindController falls back on classes of the second.
constexpr const char* kAudioModuleClass = "Audio Module Class";
constexpr const char* kComponentControllerClass = "Component Controller Class";

// A module's fixed text field, read within the field even when the module left it
// unterminated.
template <std::size_t N> std::string FieldText(const char (&field)[N])
{
    // strnlen stops at N, so a field filled to its last byte gives a string of N characters
    // instead of a read into the next field.
    return std::string(field, strnlen(field, N));
}

// Modules whose entry refused them. The code stays mapped, so a later opener is not the
// first loader and would otherwise take the factory of a module that never agreed to run.
struct CRefusedModules
{
    // Guards the vector, since modules may be opened from several threads.
    std::mutex lock;
    // Bundles are compared by address and not dereferenced through this list, which holds no
    // reference of its own.
    std::vector<CBundle*> modules;
};

CRefusedModules& RefusedModules()
{
    static auto* refused = new CRefusedModules; // outlives every module user
    return *refused;
}

bool IsRefused(CBundle* module)
{
    auto& refused = RefusedModules();
    std::lock_guard guard(refused.lock);
    return std::find(refused.modules.begin(), refused.modules.end(), module) != refused.modules.end();
}

void MarkRefused(CBundle* module)
{
    auto& refused = RefusedModules();
    std::lock_guard guard(refused.lock);
    try
    {
        refused.modules.push_back(module);
    }
    catch (...) // no memory: the module is refused this time only
    {
    }
}

// The dynamic loader's handle of the module's code, which Linux modules expect in their
// entry; the module stays loaded through its bundle, so the extra reference is given back.
void* ModuleHandle(void* symbolInModule)
{
    // dladdr turns the address of a function in the module into the path of the shared object that
    // holds it. RTLD_NOLOAD then makes dlopen find the object already mapped under that path and
    // not load anything new. A null result at either step is passed on as a null handle.
    Dl_info info{};
    if (symbolInModule == nullptr || dladdr(symbolInModule, &info) == 0 || info.dli_fname == nullptr)
        return nullptr;
    void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle;
}

} // namespace

std::int32_t VST3CategoryFromSubCategories(const char* subCategories)
{
    struct CEntry
    {
        const char* text;
        std::int32_t category;
    };
    // The whole text must match one entry, case included. "Fx|Delay" gives the delay category,
    // while "Fx|Delay|Stereo" matches neither that entry nor "Fx" and ends as kCategoryOther, as a
    // null text does.
    static constexpr CEntry kEntries[] = {
        {"Fx", DSP::kCategoryEffect},
        {"Instrument", DSP::kCategoryInstrument},
        {"Fx|Analyzer", DSP::kCategoryAnalyzer},
        {"Fx|Dynamics", DSP::kCategoryDynamics},
        {"Fx|Filter", DSP::kCategoryFilter},
        {"Fx|Distortion", DSP::kCategoryDistortion},
        {"Fx|Delay", DSP::kCategoryDelay},
        {"Fx|Reverb", DSP::kCategoryReverb},
        {"Fx|Modulation", DSP::kCategoryModulation},
        {"Fx|Generator", DSP::kCategoryGenerator},
    };
    if (subCategories != nullptr)
        for (const auto& entry : kEntries)
            if (std::strcmp(subCategories, entry.text) == 0)
                return entry.category;
    return DSP::kCategoryOther;
}

CBundle* OpenVST3Module(const char* modulePath)
{
    bool firstLoad = false;
    CBundle* module = VSTHost::LoadBundle(modulePath, &firstLoad);
    if (module == nullptr)
        return nullptr;
    // ModuleEntry must run once per mapping, so later openers skip it and consult the refused list
    // instead. A module that exports no ModuleEntry is accepted as it is.
    if (firstLoad)
    {
        void* entryProc = VSTHost::GetBundleProc(module, "ModuleEntry");
        if (entryProc != nullptr)
        {
            auto entry = reinterpret_cast<VST3::ModuleEntryFunc>(entryProc);
            if (!entry(ModuleHandle(entryProc)))
            {
                // Recorded while this opener still holds its reference. The entry did not succeed,
                // so the bundle is released directly and ModuleExit is not called, unlike in
                // CloseVST3Module.
                MarkRefused(module);
                VSTHost::ReleaseBundle(module);
                return nullptr;
            }
        }
    }
    else if (IsRefused(module))
    {
        VSTHost::ReleaseBundle(module);
        return nullptr;
    }
    return module;
}

void CloseVST3Module(CBundle* module)
{
    if (module == nullptr)
        return;
    // The exit function is looked up and called before the release, while this caller's reference
    // still holds the bundle. A retain count of 1 means that reference is the last one; with 2 or
    // more, another user still needs the module running.
    auto exitProc = reinterpret_cast<VST3::ModuleExitFunc>(VSTHost::GetBundleProc(module, "ModuleExit"));
    if (exitProc != nullptr && VSTHost::GetBundleRetainCount(module) == 1)
        exitProc();
    VSTHost::ReleaseBundle(module);
}

VST3::IPluginFactory* GetVST3Factory(CBundle* module)
{
    auto getFactory =
        reinterpret_cast<VST3::GetFactoryProc>(VSTHost::GetBundleProc(module, "GetPluginFactory"));
    return getFactory != nullptr ? getFactory() : nullptr;
}

// ---- Create, HasClass ---------------------------------------------------------------------

namespace
{

// Collects what the factory tells about the class. IPluginFactory2 gives name, vendor, version and
// category; the plain interface gives the name alone, so version stays unset and category stays
// unspecified. The first class entry with a matching ID is used.
DSP::CFilterProductInfo ReadProductInfo(VST3::IPluginFactory* factory, const VST3::Iid& classID)
{
    DSP::CFilterProductInfo info(nullptr, nullptr, nullptr, nullptr, nullptr, DSP::kCategoryUnspecified,
                                 nullptr);
    if (auto* factory2 = VST3::Query<VST3::IPluginFactory2>(factory))
    {
        const VST3::int32 count = factory2->countClasses();
        for (VST3::int32 i = 0; i < count; ++i)
        {
            VST3::PClassInfo2 classInfo{};
            if (factory2->getClassInfo2(i, &classInfo) != VST3::kResultOk || !classID.Equals(classInfo.cid))
                continue;
            const std::string vendor = FieldText(classInfo.vendor);
            info.SetName(FieldText(classInfo.name).c_str());
            info.SetVendor(vendor.c_str());
            info.SetCopyright(vendor.c_str());
            info.SetVersion(FieldText(classInfo.version).c_str());
            info.SetCategory(VST3CategoryFromSubCategories(FieldText(classInfo.subCategories).c_str()));
            break;
        }
        factory2->release();
    }
    else
    {
        const VST3::int32 count = factory->countClasses();
        for (VST3::int32 i = 0; i < count; ++i)
        {
            VST3::PClassInfo classInfo{};
            if (factory->getClassInfo(i, &classInfo) != VST3::kResultOk || !classID.Equals(classInfo.cid))
                continue;
            info.SetName(FieldText(classInfo.name).c_str());
            break;
        }
    }
    if (*info.GetVendor() == '\0')
    {
        VST3::PFactoryInfo factoryInfo{};
        if (factory->getFactoryInfo(&factoryInfo) == VST3::kResultOk)
        {
            const std::string vendor = FieldText(factoryInfo.vendor);
            info.SetVendor(vendor.c_str());
            info.SetCopyright(vendor.c_str());
        }
    }
    return info;
}

VST3::IEditController* CreateInstanceAsController(VST3::IPluginFactory* factory, const char* classID)
{
    void* object = nullptr;
    if (factory->createInstance(classID, VST3::IEditController::iid.bytes, &object) != VST3::kResultOk)
        return nullptr;
    return static_cast<VST3::IEditController*>(object);
}

// The component itself, the class it names, or the module's controller classes (the last
// one created wins).
VST3::IEditController* FindController(VST3::IPluginFactory* factory, VST3::IComponent* component)
{
    // Each path out of this function that yields a controller hands the caller one reference to
    // release. Here it comes from the query on a component that is its own controller.
    if (auto* controller = VST3::Query<VST3::IEditController>(component))
        return controller;

    // A component can name a controller class and the factory still fail to create it; the search
    // then goes on with the class list below.
    VST3::TUID controllerID{};
    if (component->getControllerClassId(controllerID) == VST3::kResultOk)
        if (auto* controller = CreateInstanceAsController(factory, controllerID))
            return controller;

    VST3::IEditController* kept = nullptr;
    const VST3::int32 count = factory->countClasses();
    for (VST3::int32 i = 0; i < count; ++i)
    {
        VST3::PClassInfo classInfo{};
        if (factory->getClassInfo(i, &classInfo) != VST3::kResultOk ||
            FieldText(classInfo.category) != kComponentControllerClass)
            continue;
        if (auto* controller = CreateInstanceAsController(factory, classInfo.cid))
        {
            // The previous candidate gives up its reference before the next takes its place, so at
            // most one instance survives the loop. It has not been initialised yet, so a release
            // is enough.
            VST3::ReleaseAndClear(kept);
            kept = controller;
        }
    }
    return kept;
}

} // namespace

CVST3PluginAdapter* CVST3PluginAdapter::Create(const char* modulePath, const VST3::Iid& classID)
{
    CBundle* module = OpenVST3Module(modulePath);
    if (module == nullptr)
        return nullptr;
    VST3::IPluginFactory* factory = GetVST3Factory(module);
    if (factory == nullptr)
    {
        CloseVST3Module(module);
        return nullptr;
    }

    // Stays null on each failure below, and the end of the function reads it to decide who closes
    // the module: a built adapter has taken over the module reference, otherwise it is given back
    // here.
    CVST3PluginAdapter* adapter = nullptr;
    void* object = nullptr;
    if (factory->createInstance(classID.bytes, VST3::IComponent::iid.bytes, &object) == VST3::kResultOk &&
        object != nullptr)
    {
        auto* component = static_cast<VST3::IComponent*>(object);
        if (auto* processor = VST3::Query<VST3::IAudioProcessor>(component))
        {
            CVST3HostApplication* hostApplication = nullptr;
            VST3::IEditController* controller = nullptr;
            bool initialized = false;
            try
            {
                // Read before the component is initialised, so a failure to allocate here leaves
                // hostApplication null and nothing to terminate.
                const DSP::CFilterProductInfo productInfo = ReadProductInfo(factory, classID);
                hostApplication = new CVST3HostApplication;
                initialized = component->initialize(hostApplication) == VST3::kResultOk;
                if (initialized)
                {
                    // The controller is searched for after the component has accepted its
                    // initialisation. Having none is allowed: the adapter is then built with a
                    // null controller.
                    controller = FindController(factory, component);
                    if (controller != nullptr)
                        controller->initialize(hostApplication); // a single object gets it twice
                    adapter = new CVST3PluginAdapter(component, processor, controller, hostApplication,
                                                     classID, module, productInfo);
                }
            }
            catch (...) // no memory while building: the plug-in is not loaded
            {
                adapter = nullptr;
                if (controller != nullptr)
                    controller->terminate();
            }
            // Drops the reference from FindController on success and failure alike; the adapter
            // has added its own in its constructor.
            VST3::ReleaseAndClear(controller);
            // A non-null host application means that initialize was reached. It is deleted after
            // terminate because the component was given a pointer to it as its context.
            if (adapter == nullptr && hostApplication != nullptr)
            {
                component->terminate(); // also after a failed initialize
                delete hostApplication;
            }
            processor->release();
        }
        component->release();
    }
    // The factory lives in the module's code, so its reference goes before the module may be
    // closed.
    factory->release();
    if (adapter == nullptr)
        CloseVST3Module(module);
    return adapter;
}

bool CVST3PluginAdapter::HasClass(const char* modulePath, const VST3::Iid& classID)
{
    // Answering needs the module opened in full, so this may run its entry and exit functions. No
    // component is created.
    CBundle* module = OpenVST3Module(modulePath);
    if (module == nullptr)
        return false;
    bool found = false;
    if (VST3::IPluginFactory* factory = GetVST3Factory(module))
    {
        VST3::PClassInfo classInfo{};
        const VST3::int32 count = factory->countClasses();
        for (VST3::int32 i = 0; i < count && !found; ++i)
            found = factory->getClassInfo(i, &classInfo) == VST3::kResultOk && classID.Equals(classInfo.cid);
        factory->release();
    }
    CloseVST3Module(module);
    return found;
}

// ---- Construction and destruction --------------------------------------------------------

CVST3PluginAdapter::CVST3PluginAdapter(VST3::IComponent* component, VST3::IAudioProcessor* processor,
                                       VST3::IEditController* controller,
                                       CVST3HostApplication* hostApplication, const VST3::Iid& classID,
                                       CBundle* module, const DSP::CFilterProductInfo& productInfo)
    : m_ProductInfo(nullptr, nullptr, nullptr, nullptr, nullptr, DSP::kCategoryUnspecified, nullptr),
      m_pModule(module), m_pComponent(component), m_pController(controller),
      m_pHostApplication(hostApplication), m_ClassID(classID),
      m_pPresetFile(std::make_unique<CVST3PresetFile>(classID, component, controller))
{
    m_pComponent->addRef();
    if (m_pController != nullptr)
    {
        m_pController->addRef();

        // Component and controller can talk directly only if both offer a connection point, so
        // each is told of the other or neither is. The queried references are needed just for the
        // call and are dropped at once; the destructor queries them again to disconnect.
        auto* controllerPoint = VST3::Query<VST3::IConnectionPoint>(m_pController);
        auto* componentPoint =
            controllerPoint != nullptr ? VST3::Query<VST3::IConnectionPoint>(m_pComponent) : nullptr;
        if (controllerPoint != nullptr && componentPoint != nullptr)
        {
            controllerPoint->connect(componentPoint);
            componentPoint->connect(controllerPoint);
        }
        VST3::ReleaseAndClear(controllerPoint);
        VST3::ReleaseAndClear(componentPoint);

        // Gives the controller the component's initial state, so that both start from the same
        // values. getState leaves the stream at its end, hence the seek back to 0 before the
        // controller reads it. The component handler is installed further down, after this
        // exchange.
        VST3::CMemoryStream state;
        if (m_pComponent->getState(&state) == VST3::kResultOk &&
            state.seek(0, VST3::IBStream::kIBSeekSet, nullptr) == VST3::kResultOk)
            m_pController->setComponentState(&state);
    }

    // The preset file was made in the initialiser list, before there was a processor, so the
    // processor and its parameters are linked to it here.
    m_pProcessor = new CVST3AudioProcessor(processor, component, controller);
    m_pPresetFile->SetParameters(&m_pProcessor->GetParameters());
    m_pPresetFile->SetProcessor(m_pProcessor);
    m_ProductInfo.CopyFrom(productInfo);

    if (m_pController != nullptr)
    {
        m_pHandler = new CVST3ComponentHandler(&m_pProcessor->GetParameters());
        m_pController->setComponentHandler(static_cast<VST3::IComponentHandler*>(m_pHandler));

        if (auto* controller2 = VST3::Query<VST3::IEditController2>(m_pController))
        {
            controller2->setKnobMode(VST3::kLinearMode);
            controller2->release();
        }

        // Without a view, or with one that cannot be embedded in an X11 window, m_pEditor stays
        // null and GetEditor returns null.
        if (VST3::IPlugView* view = m_pController->createView(VST3::kEditorViewName))
        {
            if (view->isPlatformTypeSupported(VST3::kPlatformTypeX11EmbedWindowID) == VST3::kResultOk)
                m_pEditor = new CVST3EditorAdapter(view);
            view->release(); // the editor adapter holds its own
        }
    }

    // Comes last because the presets are given the controller and the handler set up above.
    BuildProgramList();
}

CVST3PluginAdapter::~CVST3PluginAdapter()
{
    // The two objects are disconnected while both are still alive and initialised, in the same
    // pairs as the constructor connected them.
    if (m_pController != nullptr)
    {
        auto* controllerPoint = VST3::Query<VST3::IConnectionPoint>(m_pController);
        auto* componentPoint =
            controllerPoint != nullptr ? VST3::Query<VST3::IConnectionPoint>(m_pComponent) : nullptr;
        if (controllerPoint != nullptr && componentPoint != nullptr)
        {
            controllerPoint->disconnect(componentPoint);
            componentPoint->disconnect(controllerPoint);
        }
        VST3::ReleaseAndClear(controllerPoint);
        VST3::ReleaseAndClear(componentPoint);
    }

    // The host-side helpers let go of the plug-in before it is terminated and its module closed.
    // The helper objects themselves are released or deleted further down.
    m_pPresetFile->Detach();
    m_pProcessor->ReleaseInterfaces();
    if (m_pEditor != nullptr)
        m_pEditor->Detach();
    if (m_pHandler != nullptr)
        m_pHandler->Disconnect();

    if (m_pController != nullptr)
    {
        // When component and controller are one object, it is terminated here and again through
        // the component below, matching the two initialize calls in Create.
        m_pController->terminate();
        VST3::ReleaseAndClear(m_pController);
    }
    m_pComponent->terminate();
    VST3::ReleaseAndClear(m_pComponent);

    // Only after both objects are gone: the module's code may be needed until then.
    CloseVST3Module(m_pModule);
    m_pModule = nullptr;

    // These objects belong to the host, so their memory can be given back after the module is
    // closed. The host application goes after the component that received it in initialize.
    if (m_pHandler != nullptr)
        m_pHandler->release();
    if (m_pEditor != nullptr)
        m_pEditor->release();
    delete m_pProcessor;
    delete m_pHostApplication;
}

Plugin::IAudioProcessor& CVST3PluginAdapter::GetAudioProcessor()
{
    return *m_pProcessor;
}

Plugin::IPluginEditor* CVST3PluginAdapter::GetEditor()
{
    return m_pEditor;
}

DataModel::IFileLoader* CVST3PluginAdapter::GetPresetFileLoader()
{
    return m_pPresetFile.get();
}

DataModel::IFileSaver* CVST3PluginAdapter::GetPresetFileSaver()
{
    return m_pPresetFile.get();
}

// ---- Programs ------------------------------------------------------------------------------

void CVST3PluginAdapter::BuildProgramList()
{
    if (m_pController == nullptr)
        return;

    // The index, not the ID, tells whether a parameter was found: IDs are unsigned 32-bit values,
    // and the largest of them becomes -1 after the cast.
    std::int32_t programParamID = -1;
    std::int32_t programParamIndex = -1;
    const VST3::int32 parameterCount = m_pController->getParameterCount();
    for (VST3::int32 i = 0; i < parameterCount; ++i)
    {
        VST3::ParameterInfo info{};
        if (m_pController->getParameterInfo(i, info) == VST3::kResultOk &&
            (info.flags & VST3::ParameterInfo::kIsProgramChange) != 0 && info.unitId == VST3::kRootUnitId)
        {
            programParamID = static_cast<std::int32_t>(info.id);
            programParamIndex = i;
            break;
        }
    }
    // A program parameter that comes first is as good as any other.
    if (programParamIndex < 0)
        return;

    auto* unitInfo = VST3::Query<VST3::IUnitInfo>(m_pController);
    if (unitInfo == nullptr)
        return;

    // The programs to offer are those of the list assigned to the root unit, matching the root
    // unit's program parameter chosen above. Other units' lists are ignored.
    VST3::ProgramListID listID = VST3::kNoProgramListId;
    bool haveRoot = false;
    const VST3::int32 unitCount = unitInfo->getUnitCount();
    for (VST3::int32 u = 0; u < unitCount && !haveRoot; ++u)
    {
        VST3::UnitInfo unit{};
        if (unitInfo->getUnitInfo(u, unit) == VST3::kResultOk && unit.id == VST3::kRootUnitId)
        {
            haveRoot = true;
            listID = unit.programListId;
        }
    }

    // Remains 0 when there is no root unit, it names no list, or the list is missing or empty; the
    // preset collection is then sized to zero.
    VST3::int32 programCount = 0;
    if (haveRoot && listID != VST3::kNoProgramListId)
    {
        const VST3::int32 listCount = unitInfo->getProgramListCount();
        for (VST3::int32 l = 0; l < listCount; ++l)
        {
            VST3::ProgramListInfo list{};
            if (unitInfo->getProgramListInfo(l, list) == VST3::kResultOk && list.id == listID &&
                list.programCount > 0)
            {
                programCount = list.programCount;
                break;
            }
        }
    }

    auto* handler = m_pHandler != nullptr ? static_cast<VST3::IComponentHandler*>(m_pHandler) : nullptr;
    auto& presets = m_Presets.GetVector();
    presets.SetSize(programCount);
    for (VST3::int32 p = 0; p < programCount; ++p)
    {
        VST3::String128 name;
        // Starts as an empty text, in case the plug-in reports success without writing a name.
        name[0] = 0;
        Core::CCharString text;
        if (unitInfo->getProgramName(listID, p, name) == VST3::kResultOk)
        {
            name[127] = 0; // a plug-in may fill the whole field
            text = VST3::ToUTF8(name).c_str();
        }
        else
        {
            // 32 is enough for the fallback text: "Preset " takes 7 characters, the largest index
            // 10 digits and the terminator 1, together 18.
            text.Reserve(32);
            text.Format("Preset %d", static_cast<int>(p));
        }
        // Spreads the programs evenly over the normalised range 0 to 1. With 5 programs, index 3
        // gives 3 / 4 = 0.75 and index 4 gives 1. A single program takes the other branch, which
        // avoids dividing by zero and gives 0.
        const double value =
            programCount >= 2 ? static_cast<double>(p) / (programCount - 1) : static_cast<double>(p);
        presets[p] = CVST3Preset(programParamID, value, m_pController, handler, text.GetString());
    }
    unitInfo->release();
}

// ---- State ---------------------------------------------------------------------------------

bool CVST3PluginAdapter::Serialize(Serialization::IWriteDataStream& stream) const
{
    // The component's state holds only what its processing has received.
    m_pProcessor->FlushParameterChanges();
    bool ok = stream.WriteInt32("version", 1);
    // The write stands before "&& ok" so that it still happens after an earlier failure; swapping
    // the operands would skip the remaining entries.
    ok = stream.WriteBool("bypassed", m_pProcessor->IsBypassed()) && ok;

    VST3::CMemoryStream componentState;
    if (m_pComponent->getState(&componentState) == VST3::kResultOk)
    {
        const auto& bytes = componentState.GetData();
        ok = stream.WriteData("chunk", bytes.data(), bytes.size()) && ok;
    }
    else
    {
        // Unlike the controller's state, the component's is required: without it the result is
        // false, though the controller's entry is still attempted.
        ok = false;
    }

    if (m_pController != nullptr)
    {
        // A controller that gives no state only leaves its entry out.
        VST3::CMemoryStream controllerState;
        if (m_pController->getState(&controllerState) == VST3::kResultOk)
        {
            const auto& bytes = controllerState.GetData();
            ok = stream.WriteData("controllerChunk", bytes.data(), bytes.size()) && ok;
        }
    }
    return ok;
}

bool CVST3PluginAdapter::DeSerialize(const Serialization::IReadDataStream& stream)
{
    std::int32_t version = 0;
    const bool hasVersion = stream.ReadInt32("version", version);

    // Starts from the current setting, and SetBypass is called only when the stream has the entry,
    // so a stream without it leaves bypass unchanged.
    bool bypassed = m_pProcessor->IsBypassed();
    const bool hasBypassed = stream.ReadBool("bypassed", bypassed);
    if (hasBypassed)
        m_pProcessor->SetBypass(bypassed);

    // The component's state reaches its processing directly: the parameters' cache is
    // read back afterwards, so that no block sends the values from before.
    CVST3HostParamsAdapter& parameters = m_pProcessor->GetParameters();
    void* data = nullptr;
    std::int32_t size = 0;
    const bool hasChunk = stream.ReadData("chunk", data, size);
    // An empty chunk counts as present for the return value but is not given to the component, and
    // the parameter cache is then left alone too.
    const bool restoresComponent = hasChunk && size > 0 && data != nullptr;
    if (restoresComponent)
    {
        // Opens the restore before the component changes; EndRestore must follow on the same
        // condition, once both component and controller have their states.
        parameters.BeginRestore();
        const auto* bytes = static_cast<const char*>(data);
        VST3::CMemoryStream state(std::vector<char>(bytes, bytes + size));
        m_pComponent->setState(&state);
        // setState has moved the stream position, so it is rewound for the controller to read the
        // same bytes from the start.
        if (m_pController != nullptr && state.seek(0, VST3::IBStream::kIBSeekSet, nullptr) == VST3::kResultOk)
            m_pController->setComponentState(&state);
    }
    // The buffer from ReadData is owned here and freed whether or not it was used; the memory
    // stream worked on its own vector of the bytes. Deleting null does nothing.
    delete[] static_cast<char*>(data);

    // The controller's own state comes after the component's, so what it sets is not overwritten
    // by setComponentState.
    if (m_pController != nullptr)
    {
        void* controllerData = nullptr;
        std::int32_t controllerSize = 0;
        if (stream.ReadData("controllerChunk", controllerData, controllerSize) && controllerSize > 0 &&
            controllerData != nullptr)
        {
            const auto* bytes = static_cast<const char*>(controllerData);
            VST3::CMemoryStream state(std::vector<char>(bytes, bytes + controllerSize));
            m_pController->setState(&state);
        }
        delete[] static_cast<char*>(controllerData);
    }
    if (restoresComponent)
        parameters.EndRestore();

    // All three entries must be present for a plain success; the controller's is optional. If one
    // is missing, for example "chunk", the stream decides: a partial one is accepted, any other
    // gives false.
    if (hasVersion && hasBypassed && hasChunk)
        return true;
    return stream.IsPartial();
}

// ---- Shell iterator ------------------------------------------------------------------------

CVST3PluginAdapter::CVST3ShellIterator::CVST3ShellIterator(const char* modulePath) : m_ModulePath(modulePath)
{
}

CVST3PluginAdapter::CVST3ShellIterator::~CVST3ShellIterator()
{
    Finish();
}

void CVST3PluginAdapter::CVST3ShellIterator::First()
{
    // -1 serves both as "before the first class" and as "done". An early return below therefore
    // leaves IsDone true, and Next starts its search at index 0. Calling First again reuses the
    // module and factory already open.
    m_Index = -1;
    if (m_pModule == nullptr)
    {
        m_pModule = OpenVST3Module(m_ModulePath.GetString());
        if (m_pModule == nullptr)
            return;
    }
    if (m_pFactory == nullptr)
    {
        m_pFactory = GetVST3Factory(m_pModule);
        if (m_pFactory == nullptr)
            return;
    }
    Next();
}

// Moves to the next audio class, passing over entries that cannot be read or have another
// category. With classes audio, controller, audio the index goes 0, 2, then -1. IsDone must be
// checked before each call, since a call after the end would begin again at index 0.
void CVST3PluginAdapter::CVST3ShellIterator::Next()
{
    if (m_pFactory != nullptr)
    {
        const VST3::int32 count = m_pFactory->countClasses();
        for (VST3::int32 i = m_Index + 1; i < count; ++i)
        {
            VST3::PClassInfo classInfo{};
            if (m_pFactory->getClassInfo(i, &classInfo) != VST3::kResultOk ||
                FieldText(classInfo.category) != kAudioModuleClass)
                continue;
            // The entry is copied, so the class ID stays readable after Finish. The name is kept
            // apart as a terminated string.
            m_Current = classInfo;
            m_CurrentName = FieldText(classInfo.name).c_str();
            m_Index = i;
            return;
        }
    }
    m_Index = -1;
}

void CVST3PluginAdapter::CVST3ShellIterator::Finish()
{
    // The factory is released while its module is still open. Both pointers end up null, so a
    // second Finish, such as the destructor's, does nothing more, and a later First opens the
    // module anew.
    VST3::ReleaseAndClear(m_pFactory);
    if (m_pModule != nullptr)
    {
        CloseVST3Module(m_pModule);
        m_pModule = nullptr;
    }
    m_Index = -1;
}

} // namespace Corvel::Audio::VST3Host
