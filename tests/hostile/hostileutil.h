// Small helpers shared by the hostile-input tests.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// Names inside a folder, sorted; empty when it holds nothing or does not exist.
inline std::vector<std::string> EntriesOf(const std::string &Folder)
{
    std::vector<std::string> Names;
    std::error_code Ec;
    for (auto It = std::filesystem::directory_iterator(Folder, Ec); !Ec && It != std::filesystem::directory_iterator();
         It.increment(Ec))
        Names.push_back(It->path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}
