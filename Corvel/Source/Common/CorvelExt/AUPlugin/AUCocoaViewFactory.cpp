/*
 * Builds an Objective-C class through the runtime and serves a host's request for the editor view
 * with it. GetCocoaViewInfo registers the class, then reports its name and the bundle it lives in.
 * The host instantiates the class and sends it uiViewForAudioUnit:withSize:, which lands in
 * ViewForAudioUnit. That function gets the editor pointer from the unit through
 * kCorvelEditorProperty and passes it to CreateEditorView. The class name is the only state kept
 * between these steps, so the class must be registered before the host looks it up.
 */
#include "CorvelExt/AUPlugin/AUCocoaViewFactory.h"

#include <string_view>

#include "Audio/Plugin/ICustomPluginGUI.h"
#include "Audio/Plugin/IPluginGUI.h"
#include "Core/CCharString.h"
#include "CorvelExt/AUPlugin/CAUPlug.h"
#include "GUI/OSXGUIUtils.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/AudioUnit/AudioUnitHost.h"
#include "Platform/CoreFoundation/CFURL.h"
#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/NativeString.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/PluginFolders/PluginFolders.h"
#include "System/ModulePath.h"

namespace CorvelExt::AUPlugin
{

namespace
{

using NativeUI::Class;
using NativeUI::id;
using NativeUI::SEL;

// Objective-C type encoding of ViewForAudioUnit: an object result, then self, the selector, a
// pointer to the unit's record and a CGSize of two doubles. It has to change together with that
// function's parameters.
constexpr const char* kViewSelectorTypes = "@@:^{ComponentInstanceRecord=[1q]}{CGSize=dd}";

// IMP erases the parameter types and the runtime checks nothing, so a function passed here must
// take self and the selector first and agree with the encoding given to class_addMethod.
template <class F>
NativeUI::IMP AsIMP(F function)
{
    return reinterpret_cast<NativeUI::IMP>(function);
}

unsigned InterfaceVersion(id, SEL)
{
    return 0;
}

id Description(id, SEL)
{
    // One constant string for the life of the process, as a literal would be.
    static const id text = [] {
        id made = NativeUI::NativeUICreateString("Editor");
        NativeUI::NativeUIKeepForever(made);
        return made;
    }();
    return text;
}

id ViewForAudioUnit(id, SEL, AudioUnit unit, CGSize)
{
    // The property travels as a void*, so the unit must store exactly an ICustomPluginGUI* in it:
    // the cast back below cannot adjust a pointer to another base. The size check rejects an
    // answer that is not one whole pointer.
    void* editor = nullptr;
    UInt32 size = sizeof(editor);
    if (AudioUnitGetProperty(unit, kCorvelEditorProperty, kAudioUnitScope_Global, 0, &editor, &size) != noErr ||
        size != sizeof(editor) || editor == nullptr)
        return nullptr;
    // The host owns the view from here; pools release nothing in this layer.
    return CreateEditorView(static_cast<Corvel::Audio::Plugin::ICustomPluginGUI*>(editor));
}

void BuildFactoryClass(Class cls)
{
    NativeUI::class_addMethod(cls, NativeUI::sel_registerName("interfaceVersion"), AsIMP(&InterfaceVersion), "I@:");
    NativeUI::class_addMethod(cls, NativeUI::sel_registerName("uiViewForAudioUnit:withSize:"),
                              AsIMP(&ViewForAudioUnit), kViewSelectorTypes);
    NativeUI::class_addMethod(cls, NativeUI::sel_registerName("description"), AsIMP(&Description), "@@:");
    // The protocol is known at run time only if a loaded image has registered it, so it is
    // declared first when the lookup by name fails.
    if (NativeUI::objc_getProtocol("AUCocoaUIBase") == nullptr)
        NativeUI::NativeUIDeclareProtocol("AUCocoaUIBase");
    Corvel::GUI::Private::OSXAddProtocol(cls, "AUCocoaUIBase");
}

// The bundle folder of the image that holds the function: the folder above
// Contents/<binaries>/, else the module's own folder.
Corvel::Core::CCharString BundleFolderOf(const void* function)
{
    Corvel::System::ModulePath module;
    Corvel::System::ModulePathOfFunction(module, function);
    const std::string_view path = Corvel::System::GetModulePath(module);
    Corvel::Core::CCharString folder;
    // For "/P/X.component/Contents/MacOS/X", base starts as "/P/X.component/Contents/MacOS"; if
    // MacOS counts as a binaries folder and its parent is "Contents", base becomes
    // "/P/X.component". A path without a slash, or with its only slash at the front, leaves folder
    // empty, which GetCocoaViewInfo answers with fnfErr.
    const std::size_t fileSlash = path.rfind('/');
    if (fileSlash != std::string_view::npos && fileSlash > 0)
    {
        std::string_view base = path.substr(0, fileSlash);
        const std::size_t binariesSlash = base.rfind('/');
        if (binariesSlash != std::string_view::npos &&
            Corvel::Platform::IsBundleBinaryFolderName(base.substr(binariesSlash + 1)))
        {
            const std::string_view contents = base.substr(0, binariesSlash);
            const std::size_t contentsSlash = contents.rfind('/');
            if (contentsSlash != std::string_view::npos && contents.substr(contentsSlash + 1) == "Contents")
                base = contents.substr(0, contentsSlash);
        }
        folder.AppendBytes(base.data(), static_cast<std::int32_t>(base.size()));
    }
    // base and path are only views, so the bytes are copied into folder before the module's string
    // is freed.
    Corvel::System::FreeModulePathString(module);
    return folder;
}

} // namespace

const char* RegisterCocoaViewFactoryClass()
{
    // Static, so the returned pointer stays valid after the call and the unique name is made once.
    static const Corvel::Core::CCharString name(
        Corvel::GUI::Private::OSXMakeUniqueClassName("CorvelAUCocoaViewFactory"), true);
    Corvel::GUI::Private::OSXFindOrBuildClass(name.GetString(), nullptr, &BuildFactoryClass);
    return name.GetString();
}

OSStatus GetCocoaViewInfo(AudioUnitCocoaViewInfo& info)
{
    const char* name = RegisterCocoaViewFactoryClass();
    // The address of a function compiled into this image identifies the plug-in's own binary
    // rather than the host's executable.
    const Corvel::Core::CCharString folder = BundleFolderOf(reinterpret_cast<const void*>(&ViewForAudioUnit));
    if (folder.IsEmpty())
        return fnfErr;
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(folder.GetString()),
                                                           folder.GetLength(), true);
    if (url == nullptr)
        return fnfErr;
    CFStringRef className = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
    if (className == nullptr)
    {
        CFRelease(url);
        return memFullErr;
    }
    // info is written only once both objects exist; on the failure paths it stays untouched and
    // the URL is released here.
    info.mCocoaAUViewBundleLocation = url;
    info.mCocoaAUViewClass[0] = className;
    return noErr;
}

id CreateEditorView(Corvel::Audio::Plugin::ICustomPluginGUI* editor)
{
    auto* gui = dynamic_cast<Corvel::Audio::Plugin::IPluginGUI*>(editor);
    if (gui == nullptr)
        return nullptr;
    // Open needs a parent view, so an empty one stands in until the host places the editor in its
    // own window.
    id parent = NativeUI::NativeUICreateView(CGRect{{0.0, 0.0}, {0.0, 0.0}});
    if (parent == nullptr)
        return nullptr;
    id view = nullptr;
    if (gui->Open(parent))
    {
        gui->SetVisible(true);
        view = static_cast<id>(editor->GetNativeHandle());
    }
    if (view != nullptr)
    {
        NativeUI::objc_msgSend<void, CGPoint>(view, NativeUI::sel_registerName("setFrameOrigin:"), CGPoint{0.0, 0.0});
        // The retain must come before removeFromSuperview, because the parent drops its reference
        // on removal and that could be the last one.
        NativeUI::objc_msgSend<id>(view, NativeUI::sel_registerName("retain"));
        NativeUI::objc_msgSend(view, NativeUI::sel_registerName("removeFromSuperview"));
    }
    // Reached also when Open failed or gave no view, so the temporary parent is released on each
    // path.
    NativeUI::objc_msgSend(parent, NativeUI::sel_registerName("release"));
    if (view == nullptr)
        return nullptr;
    Corvel::GUI::Private::SetViewKeepsPositionWhileResizing(view);
    return view;
}

} // namespace CorvelExt::AUPlugin
