/*
 * Finds what stands in the way of a proposed file name and puts it into words. The checks give
 * bits or a bool, which the caller joins into one mask for DescribeNameProblems; the disk is asked
 * but not changed.
 */
#include "namecheck.h"

#include <sys/stat.h>
#include <unistd.h>

size_t FolderNameMax(const std::string &Folder)
{
    const long Max = ::pathconf(Folder.empty() ? "." : Folder.c_str(), _PC_NAME_MAX);
    return Max > 0 ? static_cast<size_t>(Max) : MaxFileNameBytes;
}

unsigned IntrinsicNameProblems(std::string_view Name, size_t MaxBytes)
{
    // A proposed name holds no "/" (the rename pass still refuses one), and it fits unless its
    // difficulties or extension alone do not.
    return Name.size() > MaxBytes ? npTooLong : npNone;
}

bool NameTakenOnDisk(std::string_view Folder, std::string_view Name, std::string_view OwnName)
{
    if (Name == OwnName || Name.empty() || Name.find('/') != std::string_view::npos)
        return false;
    const std::string Path = std::string(Folder) + "/" + std::string(Name);
    struct stat St {};
    // Any failure of lstat, be it a missing file or a folder that cannot be searched, counts as
    // not taken.
    return ::lstat(Path.c_str(), &St) == 0;
}

std::string DescribeNameProblems(unsigned Problems, std::string_view SameMapAs, size_t MaxBytes)
{
    // Texts keeps only a pointer to these characters, so the string must live as long as the
    // table.
    const std::string TooLong = "The name is longer than " + std::to_string(MaxBytes) + " bytes.";
    // The order here, not that of the bits, is the order of the sentences.
    const std::pair<TNameProblem, const char *> Texts[] = {
        {npSameMap, "The same map as %: a duplicate download."},
        {npOtherMap, "A different map with the same name: change a value to tell them apart."},
        {npSameAsOtherRow, "Another row of the same folder proposes the same name."},
        {npTakenOnDisk, "A file with this name already exists in the folder."},
        {npTooLong, TooLong.c_str()},
    };
    std::string Text;
    for (const auto &[Problem, Sentence] : Texts) {
        if (!(Problems & Problem))
            continue;
        if (!Text.empty())
            Text += '\n';
        const std::string_view Words = Sentence;
        // Sought in the fixed sentence before SameMapAs goes in, so a "%" in a file name stays as
        // it is.
        const size_t Slot = Words.find('%');
        if (Slot == std::string_view::npos) {
            Text += Words;
        } else {
            Text.append(Words.substr(0, Slot)).append(SameMapAs).append(Words.substr(Slot + 1));
        }
    }
    return Text;
}

std::string_view FolderOf(std::string_view Path)
{
    // "/music/a.zip" and "/music/" both give "/music", as a view into Path's own characters, which
    // must outlive it.
    const size_t Slash = Path.rfind('/');
    return Slash == std::string_view::npos ? std::string_view() : Path.substr(0, Slash);
}
