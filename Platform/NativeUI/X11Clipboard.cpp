#include "Platform/NativeUI/X11Clipboard.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "Platform/Clipboard/Pasteboard.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11ErrorTrap.h"
#include "Platform/NativeUI/X11MainLoop.h"

namespace Corvel::Platform::X11Clipboard {

namespace {

const char kTextType[] = "public.utf8-plain-text";
const char kFileType[] = "public.file-url";

using Clock = std::chrono::steady_clock;

// One INCR transfer to a requestor, a chunk each time it deletes the property.
struct Transfer
{
    Window requestor;
    Atom property;
    Atom type;
    std::shared_ptr<const CPasteboard::Bytes> data;
    std::size_t offset;
    Clock::time_point lastActivity;
};

class CBridge : public IPasteboardBridge, public IX11EventHandler
{
public:
    bool Attach(Display* display)
    {
        if (m_pDisplay == display && m_Window != 0)
            return true;
        m_pDisplay = display;
        m_Owned = false;
        m_Transfers.clear();
        m_Clipboard = XInternAtom(display, "CLIPBOARD", False);
        m_Targets = XInternAtom(display, "TARGETS", False);
        m_Utf8 = XInternAtom(display, "UTF8_STRING", False);
        m_TextPlain = XInternAtom(display, "text/plain;charset=utf-8", False);
        m_UriList = XInternAtom(display, "text/uri-list", False);
        m_Incr = XInternAtom(display, "INCR", False);
        m_Property = XInternAtom(display, "CORVEL_CLIPBOARD", False);
        m_Window = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
        XSelectInput(display, m_Window, PropertyChangeMask);
        // Chunks well below the largest request the server takes.
        const long maxRequestBytes = XMaxRequestSize(display) * 4;
        m_ChunkBytes = static_cast<std::size_t>(std::max(4096L, std::min(maxRequestBytes - 1024, 256L * 1024)));
        return m_Window != 0;
    }

    void Detach(Display* display)
    {
        if (display != m_pDisplay || display == nullptr)
            return;
        if (m_Window != 0)
            XDestroyWindow(display, m_Window);
        m_Window = 0;
        m_pDisplay = nullptr;
        m_Owned = false;
        m_Transfers.clear();
    }

    // Our connection on its thread, or null.
    Display* Connection() const
    {
        Display* display = CX11Display::Get();
        return display != nullptr && display == m_pDisplay && m_Window != 0 ? display : nullptr;
    }

    void ContentsChanged(CPasteboard&) override
    {
        Display* display = Connection();
        if (display == nullptr || m_Owned)
            return;
        // The pasteboard is one for the whole desktop: any change here takes it.
        XSetSelectionOwner(display, m_Clipboard, m_Window, CurrentTime);
        m_Owned = XGetSelectionOwner(display, m_Clipboard) == m_Window;
    }

    bool GetExternalTypes(std::vector<std::string>& types) override
    {
        types.clear();
        Display* display = Connection();
        if (display == nullptr || !HasForeignOwner(display))
            return false;
        std::vector<unsigned char> bytes;
        Atom type = None;
        int format = 0;
        if (!Convert(display, m_Targets, bytes, type, format) || format != 32)
            return true;
        bool text = false;
        bool file = false;
        const std::size_t count = bytes.size() / sizeof(Atom);
        for (std::size_t i = 0; i < count; ++i)
        {
            Atom atom;
            std::memcpy(&atom, bytes.data() + i * sizeof(Atom), sizeof(Atom));
            text = text || atom == m_Utf8 || atom == m_TextPlain;
            file = file || atom == m_UriList;
        }
        if (text)
            types.emplace_back(kTextType);
        if (file)
            types.emplace_back(kFileType);
        return true;
    }

    std::shared_ptr<const Bytes> GetExternalData(const std::string& typeName) override
    {
        Display* display = Connection();
        if (display == nullptr || !HasForeignOwner(display))
            return nullptr;
        auto bytes = std::make_shared<Bytes>();
        Atom type = None;
        int format = 0;
        if (typeName == kTextType)
        {
            if ((!Convert(display, m_Utf8, *bytes, type, format) || format != 8)
                && (!Convert(display, m_TextPlain, *bytes, type, format) || format != 8))
                return nullptr;
            return bytes;
        }
        if (typeName == kFileType)
        {
            if (!Convert(display, m_UriList, *bytes, type, format) || format != 8)
                return nullptr;
            return FirstUri(*bytes);
        }
        return nullptr;
    }

    void HandleX11Event(XEvent& event) override
    {
        Display* display = Connection();
        if (display == nullptr)
            return;
        if (event.type == SelectionRequest && event.xselectionrequest.owner == m_Window)
            Serve(display, event.xselectionrequest);
        else if (event.type == SelectionClear && event.xselectionclear.window == m_Window
                 && event.xselectionclear.selection == m_Clipboard)
        {
            // A clear for an ownership we took again since is stale.
            if (m_Owned && XGetSelectionOwner(display, m_Clipboard) != m_Window)
                Lose();
        }
        else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete)
            Continue(display, event.xproperty.window, event.xproperty.atom);
    }

private:
    void Lose()
    {
        m_Owned = false;
        m_Transfers.clear();
        CPasteboard::GetGeneral()->ReleaseContents();
    }

    bool HasForeignOwner(Display* display)
    {
        const Window owner = XGetSelectionOwner(display, m_Clipboard);
        if (owner == m_Window)
            return false;
        // Taken by another program before its clear reached us.
        if (m_Owned)
            Lose();
        return owner != None;
    }

    // The first URI of a text/uri-list, without its line end; comments are skipped.
    static std::shared_ptr<const Bytes> FirstUri(const Bytes& list)
    {
        std::size_t start = 0;
        while (start < list.size())
        {
            std::size_t end = start;
            while (end < list.size() && list[end] != '\n' && list[end] != '\r')
                ++end;
            if (end > start && list[start] != '#')
                return std::make_shared<Bytes>(list.begin() + static_cast<std::ptrdiff_t>(start),
                                               list.begin() + static_cast<std::ptrdiff_t>(end));
            start = end + 1;
        }
        return nullptr;
    }

    // Waits for an event of the type on our window for at most the owner's time.
    bool WaitFor(Display* display, int type, XEvent& event, bool (*accept)(const XEvent&, Atom), Atom property)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kOwnerWaitMs);
        for (;;)
        {
            while (XCheckTypedWindowEvent(display, m_Window, type, &event))
                if (accept == nullptr || accept(event, property))
                    return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            XFlush(display);
            if (XEventsQueued(display, QueuedAfterReading) > 0)
                continue;
            pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
            const int result = poll(&descriptor, 1, static_cast<int>(left));
            if (result < 0 && errno != EINTR)
                return false;
            if (result > 0)
                XEventsQueued(display, QueuedAfterReading);
        }
    }

    static bool IsNewValue(const XEvent& event, Atom property)
    {
        return event.xproperty.state == PropertyNewValue && event.xproperty.atom == property;
    }

    // Reads and deletes our property; false when it is absent or too large.
    // exists tells an absent property from an empty one.
    bool ReadProperty(Display* display, std::vector<unsigned char>& out, Atom& type, int& format, bool& exists)
    {
        out.clear();
        Atom actualType = None;
        int actualFormat = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        exists = false;
        if (XGetWindowProperty(display, m_Window, m_Property, 0, 0, False, AnyPropertyType, &actualType,
                               &actualFormat, &items, &after, &data)
            != Success)
            return false;
        if (data != nullptr)
            XFree(data);
        if (actualType == None)
            return false;
        exists = true;
        if (after > kMaxForeignBytes)
        {
            XDeleteProperty(display, m_Window, m_Property);
            return false;
        }
        data = nullptr;
        // Whole property at once: its length is known to be within the cap.
        if (XGetWindowProperty(display, m_Window, m_Property, 0, static_cast<long>((after + 3) / 4), True,
                               AnyPropertyType, &actualType, &actualFormat, &items, &after, &data)
            != Success)
            return false;
        type = actualType;
        format = actualFormat;
        // Xlib hands 32-bit items as longs.
        const std::size_t itemBytes = actualFormat == 32 ? sizeof(long) : actualFormat == 16 ? sizeof(short) : 1;
        if (data != nullptr)
        {
            out.assign(data, data + items * itemBytes);
            XFree(data);
        }
        return true;
    }

    // Asks the selection's owner for a target and reads the answer, INCR included.
    bool Convert(Display* display, Atom target, std::vector<unsigned char>& out, Atom& type, int& format)
    {
        out.clear();
        XDeleteProperty(display, m_Window, m_Property);
        XConvertSelection(display, m_Clipboard, target, m_Property, m_Window, CurrentTime);
        XEvent event;
        if (!WaitFor(display, SelectionNotify, event, nullptr, None) || event.xselection.property == None)
            return false;
        // Changes of our property from before the answer are stale now.
        XEvent stale;
        while (XCheckTypedWindowEvent(display, m_Window, PropertyNotify, &stale))
        {
        }
        bool exists = false;
        if (!ReadProperty(display, out, type, format, exists))
            return false;
        if (type != m_Incr)
            return true;
        // The owner's size hint, read and deleted: that starts the transfer.
        if (out.size() >= sizeof(long))
        {
            long hint = 0;
            std::memcpy(&hint, out.data(), sizeof(long));
            if (hint < 0 || static_cast<unsigned long>(hint) > kMaxForeignBytes)
                return false;
        }
        std::vector<unsigned char> whole;
        std::vector<unsigned char> chunk;
        for (;;)
        {
            if (!WaitFor(display, PropertyNotify, event, &IsNewValue, m_Property))
                return false;
            if (!ReadProperty(display, chunk, type, format, exists))
            {
                if (exists)
                    return false;
                continue;  // a change already read
            }
            if (chunk.empty())
                break;
            if (whole.size() + chunk.size() > kMaxForeignBytes)
            {
                // Let the owner finish without us.
                return false;
            }
            whole.insert(whole.end(), chunk.begin(), chunk.end());
        }
        out.swap(whole);
        return true;
    }

    // Our data for a target of another program, or null.
    std::shared_ptr<const Bytes> DataFor(Atom target)
    {
        const std::shared_ptr<CPasteboard>& pasteboard = CPasteboard::GetGeneral();
        if (target == m_Utf8 || target == m_TextPlain)
            return pasteboard->GetLocalData(kTextType);
        if (target == m_UriList)
        {
            std::shared_ptr<const Bytes> url = pasteboard->GetLocalData(kFileType);
            if (url == nullptr)
                return nullptr;
            auto list = std::make_shared<Bytes>(*url);
            list->push_back('\r');
            list->push_back('\n');
            return list;
        }
        return nullptr;
    }

    void Serve(Display* display, const XSelectionRequestEvent& request)
    {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = None;
        // Old clients name no property: the target's name serves.
        const Atom property = request.property != None ? request.property : request.target;
        CX11ErrorTrap trap(display);
        if (request.selection == m_Clipboard && m_Owned)
        {
            try
            {
                if (request.target == m_Targets)
                {
                    std::vector<Atom> targets{m_Targets};
                    const std::vector<std::string> types = CPasteboard::GetGeneral()->GetLocalTypes();
                    if (std::find(types.begin(), types.end(), kTextType) != types.end())
                    {
                        targets.push_back(m_Utf8);
                        targets.push_back(m_TextPlain);
                    }
                    if (std::find(types.begin(), types.end(), kFileType) != types.end())
                        targets.push_back(m_UriList);
                    XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(targets.data()),
                                    static_cast<int>(targets.size()));
                    reply.property = property;
                }
                else if (std::shared_ptr<const Bytes> data = DataFor(request.target))
                {
                    if (data->size() > m_ChunkBytes)
                    {
                        // Too large for one request: sent in chunks as the requestor reads.
                        XSelectInput(display, request.requestor, PropertyChangeMask);
                        const long size = static_cast<long>(data->size());
                        XChangeProperty(display, request.requestor, property, m_Incr, 32, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(&size), 1);
                        m_Transfers.push_back(
                            Transfer{request.requestor, property, request.target, data, 0, Clock::now()});
                    }
                    else
                        XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                                        data->data(), static_cast<int>(data->size()));
                    reply.property = property;
                }
            }
            catch (const std::bad_alloc&)
            {
                reply.property = None;
            }
        }
        XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        if (!trap.End())
            DropTransfersTo(request.requestor);
    }

    void DropTransfersTo(Window requestor)
    {
        m_Transfers.erase(std::remove_if(m_Transfers.begin(), m_Transfers.end(),
                                         [&](const Transfer& transfer) { return transfer.requestor == requestor; }),
                          m_Transfers.end());
    }

    // The requestor read a chunk: the next one, or the empty end.
    void Continue(Display* display, Window window, Atom property)
    {
        const Clock::time_point now = Clock::now();
        // A requestor that stopped reading is given up.
        m_Transfers.erase(std::remove_if(m_Transfers.begin(), m_Transfers.end(),
                                         [&](const Transfer& transfer) {
                                             return now - transfer.lastActivity > std::chrono::seconds(5);
                                         }),
                          m_Transfers.end());
        auto found = std::find_if(m_Transfers.begin(), m_Transfers.end(), [&](const Transfer& transfer) {
            return transfer.requestor == window && transfer.property == property;
        });
        if (found == m_Transfers.end())
            return;
        Transfer& transfer = *found;
        const std::size_t count = std::min(m_ChunkBytes, transfer.data->size() - transfer.offset);
        CX11ErrorTrap trap(display);
        XChangeProperty(display, window, property, transfer.type, 8, PropModeReplace,
                        transfer.data->data() + transfer.offset, static_cast<int>(count));
        transfer.offset += count;
        transfer.lastActivity = now;
        const bool finished = count == 0;
        if (finished)
            XSelectInput(display, window, NoEventMask);
        if (!trap.End() || finished)
            m_Transfers.erase(std::find_if(m_Transfers.begin(), m_Transfers.end(), [&](const Transfer& item) {
                return item.requestor == window && item.property == property;
            }));
    }

    Display* m_pDisplay = nullptr;
    Window m_Window = 0;
    bool m_Owned = false;
    std::size_t m_ChunkBytes = 4096;
    std::vector<Transfer> m_Transfers;
    Atom m_Clipboard = None;
    Atom m_Targets = None;
    Atom m_Utf8 = None;
    Atom m_TextPlain = None;
    Atom m_UriList = None;
    Atom m_Incr = None;
    Atom m_Property = None;
};

// Lives as long as the process: the pasteboard and the main loop hold it.
const std::shared_ptr<CBridge>& GetBridge()
{
    static const std::shared_ptr<CBridge> bridge = std::make_shared<CBridge>();
    return bridge;
}

} // namespace

void Install()
{
    Display* display = CX11Display::Get();
    if (display == nullptr)
        return;
    const std::shared_ptr<CBridge>& bridge = GetBridge();
    if (!bridge->Attach(display))
        return;
    CPasteboard::GetGeneral()->SetBridge(bridge);
    CX11MainLoop::GetMain().AddEventHandler(bridge.get());
}

void ForgetConnection(Display* display)
{
    GetBridge()->Detach(display);
}

} // namespace Corvel::Platform::X11Clipboard
