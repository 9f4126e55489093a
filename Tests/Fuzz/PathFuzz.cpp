// Paths from documents: normalising (which must be settled after one pass),
// joining a document's relative path to a folder (which must never leave it),
// resolving against a list of folders, making paths relative and absolute again,
// splitting path lists, and the name and extension helpers.
//
// Input: one byte of choices (bits 0-1 the list separator, bits 2-4 the preferred
// folder), then lines: the path, the folder, the path list.

#include "Core/CCharString.h"
#include "Core/CCharStringArray.h"
#include "System/PathHelpers.h"
#include "System/PathListHelpers.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace Corvel;
using Core::CCharString;

namespace {

std::string Normalized(const std::string& path)
{
    CCharString text(path.c_str());
    System::NormalizePath(text);
    return text.GetString();
}

std::string Lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The joined path lies under the folder: the folder's own text, then a component
// of the path, and nothing that climbs out of it.
void CheckInside(const std::string& joined, const std::string& folder)
{
    Fuzz::Check(Normalized(joined) == joined, "a joined path is normalised");
    std::string base = Normalized(folder);
    // The root normalises to nothing, or to "/" when it is reached through "..".
    if (base == "/")
        base.clear();
    std::string rest = joined;
    if (!base.empty())
    {
        Fuzz::Check(joined.compare(0, base.size() + 1, base + "/") == 0, "a joined path starts with its folder");
        rest = joined.substr(base.size() + 1);
    }
    else if (!rest.empty() && rest[0] == '/')
        rest = rest.substr(1);
    Fuzz::Check(!rest.empty(), "a joined path names something inside the folder");
    Fuzz::Check(rest != ".." && rest.compare(0, 3, "../") != 0 && rest.find("/../") == std::string::npos &&
                    (rest.size() < 3 || rest.compare(rest.size() - 3, 3, "/..") != 0),
                "a joined path does not climb out of its folder");
}

void Names(const std::string& path)
{
    delete[] System::GetDirectoryPath(path.c_str());
    delete[] System::GetFileExtension(path.c_str());
    delete[] System::GetFileName(path.c_str());
    delete[] System::GetFileNameWithoutExtension(path.c_str());
    CCharString text(path.c_str());
    System::InsertBeforeExtension(text, "_1");
    System::RemoveLastPathComponent(text);
    System::AppendPathComponent(text, "x");
    System::EnsureTrailingSlash(text);
    System::ConvertBackslashes(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CInput input(data, size);
    const std::uint8_t choice = input.Byte();
    const char separators[] = {';', ':', ',', '\n'};
    const char separator = separators[choice & 3];
    const int preferred = static_cast<int>((choice >> 2) & 7) - 1;
    const std::vector<std::string> lines = Fuzz::Split(input.Rest(), '\n', 3);
    const std::string path = Fuzz::CText(lines[0]);
    const std::string folder = lines.size() > 1 ? Fuzz::CText(lines[1]) : std::string();
    const std::string listText = lines.size() > 2 ? Fuzz::CText(lines[2]) : std::string();

    const std::string normalized = Normalized(path);
    // Normalising is settled after one pass, but for the root reached through "..":
    // "/a/.." gives "/", which normalises to nothing.
    Fuzz::Check(Normalized(normalized) == normalized || normalized == "/", "normalising twice changes nothing");
    Names(path);

    CCharString joined(path.c_str());
    if (System::JoinPathInsideFolder(joined, folder.c_str()))
        CheckInside(joined.GetString(), folder);
    else
        Fuzz::Check(path == joined.GetString(), "a refused join leaves the path unchanged");

    CCharString absolute(path.c_str());
    System::MakeAbsolutePath(absolute, folder.c_str());
    CCharString relative(path.c_str());
    if (System::MakeRelativePath(relative, folder.c_str()))
    {
        Fuzz::Check(!System::IsAbsolutePath(relative.GetString()) || folder.empty(), "a path made relative is not absolute");
        CCharString again(relative);
        System::MakeAbsolutePath(again, folder.c_str());
        Fuzz::Check(Lowered(again.GetString()) == Lowered(normalized), "a relative path made absolute is the path again");
    }

    Core::CCharStringArray list;
    System::SplitStringList(list, listText.c_str(), separator);
    for (int i = 0; i < list.GetCount(); ++i)
        Fuzz::Check(!list[i].IsEmpty(), "a split list holds no empty folder");
    System::GetStringListItem(list, preferred);
    System::IsStringListEmpty(list);
    CCharString resolved(path.c_str());
    const int index = System::ResolvePathInList(list, resolved, false, preferred);
    if (index >= 0)
    {
        Fuzz::Check(index < list.GetCount(), "a resolved index names a folder of the list");
        CheckInside(resolved.GetString(), list[index].GetString());
    }
    CCharString listed(path.c_str());
    System::MakePathRelativeToList(list, listed);
    return 0;
}
