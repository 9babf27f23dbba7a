// Which proposed names cannot work, found before anything is renamed. No Qt.
#pragma once

#include "fileidentity.h"
#include "newname.h"
#include "paths.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum TNameProblem : unsigned {
    npNone = 0,
    npSameAsOtherRow = 1 << 0, // another row of the same folder proposes it too
    npTakenOnDisk = 1 << 1,    // a file of that name is already in the folder
    npTooLong = 1 << 3,        // more bytes than a file name may hold in its folder
    npSameMap = 1 << 4,        // another row proposing it is the same map: a duplicate download
    npOtherMap = 1 << 5,       // another row proposing it is a different map
};

// The longest file name, in bytes, that Folder takes (pathconf's _PC_NAME_MAX), or
// MaxFileNameBytes when the system does not say.
size_t FolderNameMax(const std::string &Folder);

// Problems that the name shows by itself, in a folder that takes names of MaxBytes bytes.
unsigned IntrinsicNameProblems(std::string_view Name, size_t MaxBytes = MaxFileNameBytes);

// Whether Folder/Name already exists (a dangling link counts: it blocks the rename too), unless
// it is the row's own archive: its dropped name OwnName, or the file Own as the drop saw it once
// that file no longer carries OwnName (renamed). Without Own only the name tells.
bool NameTakenOnDisk(std::string_view Folder, std::string_view Name, std::string_view OwnName,
                     const std::optional<TFileIdentity> &Own = std::nullopt);

// One plain sentence per problem, joined by line breaks; SameMapAs names the other download of
// the same map, MaxBytes is as above.
std::string DescribeNameProblems(unsigned Problems, std::string_view SameMapAs = {},
                                 size_t MaxBytes = MaxFileNameBytes);


// Proposed names by folder, with the rows that propose each, so that a change of one row
// touches only the rows that share its old or its new name.
template <typename TRow>
class TProposedNames {
public:
    static std::string Key(std::string_view Folder, std::string_view Name)
    {
        std::string K;
        K.reserve(Folder.size() + Name.size() + 1);
        K.append(Folder).push_back('\0'); // no path holds a NUL, so keys cannot collide
        K.append(Name);
        return K;
    }
    void Add(const std::string &K, TRow Row) { Rows[K].push_back(Row); }
    void Remove(const std::string &K, TRow Row)
    {
        auto It = Rows.find(K);
        if (It == Rows.end())
            return;
        std::erase(It->second, Row);
        if (It->second.empty())
            Rows.erase(It);
    }
    const std::vector<TRow> &RowsWith(const std::string &K) const
    {
        static const std::vector<TRow> None;
        auto It = Rows.find(K);
        return It == Rows.end() ? None : It->second;
    }
    void Clear() { Rows.clear(); }

private:
    std::unordered_map<std::string, std::vector<TRow>> Rows;
};
