// The undo history over a state read from documents: states recorded as
// incremental snapshots that share unchanged values, restored whole or by
// difference. A mirror of the stored texts checks that every undo and redo gives
// back exactly the state that was recorded there.
//
// Input: one byte of choices (bit 0 differential restores, bits 1-3 the maximum
// number of states), then NUL-separated pieces: the steps (one byte each), then
// the documents the steps read in turn ("state" holding a memory object).

#include "Core/ICommand.h"
#include "Serialization/CIncrementalHistoryManager.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace Corvel;
using Serialization::CMemDataObject;

namespace {

class CCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

constexpr std::size_t kMaxSteps = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CInput input(data, size);
    const std::uint8_t choice = input.Byte();
    const bool differential = (choice & 1) != 0;
    const int maximumChoice = (choice >> 1) & 7;
    const std::int32_t maximum = maximumChoice == 0 ? -1 : maximumChoice - 1;
    std::vector<std::string> pieces = Fuzz::Split(input.Rest(), '\0', 9);
    const std::string steps = pieces.front();
    pieces.erase(pieces.begin());

    std::vector<Serialization::CXmlDataObject*> documents;
    for (const std::string& text : pieces)
    {
        auto* document = new Serialization::CXmlDataObject("Root");
        if (document->LoadFromString(text.data(), text.size()))
            documents.push_back(document);
        else
            delete document;
    }

    CMemDataObject target;
    CCounter saved;
    {
        Serialization::CIncrementalHistoryManager history(&target);
        history.SetDifferential(differential);
        history.SetMaximum(maximum);
        history.GetStateSavedEvent().Connect(&saved);

        // The stored text of each recorded state and the current position.
        std::vector<std::string> mirror;
        std::size_t position = 0;
        bool clean = false;
        std::size_t nextDocument = 0;
        auto text = [&target] { return Fuzz::CanonicalXml(Fuzz::WriteDocument(target, 0)); };

        for (std::size_t i = 0; i < steps.size() && i < kMaxSteps; ++i)
        {
            const auto step = static_cast<std::uint8_t>(steps[i]);
            switch (step % 7)
            {
            case 0:
                if (!documents.empty())
                {
                    documents[nextDocument++ % documents.size()]->ReadObject("state", target);
                    clean = false;
                }
                break;
            case 1:
            case 4:
            {
                const int before = saved.count;
                const bool update = step % 7 == 4 && !mirror.empty();
                if (update)
                    history.UpdateState();
                else
                    history.SaveState();
                if (update)
                {
                    mirror[position] = text();
                }
                else if (saved.count != before)
                {
                    if (!mirror.empty())
                        mirror.resize(position + 1);
                    mirror.push_back(text());
                    position = mirror.size() - 1;
                    while (maximum > 0 && mirror.size() > static_cast<std::size_t>(maximum))
                    {
                        mirror.erase(mirror.begin());
                        --position;
                    }
                }
                clean = !mirror.empty() && text() == mirror[position];
                break;
            }
            case 2:
            case 3:
            {
                const bool undo = step % 7 == 2;
                Fuzz::Check(history.CanUndo() == (!mirror.empty() && position > 0), "undo is possible as recorded");
                Fuzz::Check(history.CanRedo() == (!mirror.empty() && position + 1 < mirror.size()),
                            "redo is possible as recorded");
                if (undo ? !history.CanUndo() : !history.CanRedo())
                    break;
                const bool wasClean = clean;
                if (undo)
                    history.Undo();
                else
                    history.Redo();
                position = undo ? position - 1 : position + 1;
                // A difference assumes the target still holds the state it leaves.
                if (!differential || wasClean)
                    Fuzz::CheckSame(mirror[position], text(), "undo and redo restore the recorded state");
                clean = text() == mirror[position];
                break;
            }
            case 5:
            {
                const std::string name(1, static_cast<char>('a' + (step >> 3) % 4));
                if ((step & 0x80) != 0)
                    target.Remove(name.c_str());
                else
                    target.WriteDouble(name.c_str(), step);
                clean = false;
                break;
            }
            case 6:
                history.Clear();
                mirror.clear();
                position = 0;
                clean = false;
                break;
            }
        }
        history.GetStateSavedEvent().DisconnectAll(&saved);
    }
    for (auto* document : documents)
        delete document;
    return 0;
}
