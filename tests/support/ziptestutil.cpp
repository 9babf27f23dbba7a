// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ziptestutil.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

void WriteSongFolder(const std::string &Path, const std::vector<TZipMember> &Members)
{
    if (!std::filesystem::create_directory(Path))
        throw std::runtime_error("folder exists already: " + Path);
    for (const TZipMember &Member : Members) {
        if (Member.Name.back() == '/')
            std::filesystem::create_directory(Path + "/" + Member.Name);
        else
            WriteWholeFile(Path + "/" + Member.Name, Member.Data);
    }
}

void WriteZip(const std::string &Path, const std::vector<TZipMember> &Members)
{
    int Err = 0;
    zip_t *Za = zip_open(Path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &Err);
    if (!Za)
        throw std::runtime_error("zip_open failed for " + Path);
    auto Fail = [&](const std::string &What) {
        const std::string Msg = What + ": " + zip_strerror(Za);
        zip_discard(Za);
        throw std::runtime_error(Msg);
    };
    for (const TZipMember &M : Members) {
        if (!M.Name.empty() && M.Name.back() == '/') {
            if (zip_dir_add(Za, M.Name.c_str(), ZIP_FL_ENC_UTF_8) < 0)
                Fail("zip_dir_add " + M.Name);
            continue;
        }
        // libzip reads the buffer at zip_close, and Members outlives that call.
        zip_source_t *Src = zip_source_buffer(Za, M.Data.data(), M.Data.size(), 0);
        if (!Src)
            Fail("zip_source_buffer");
        const zip_int64_t Index = zip_file_add(Za, M.Name.c_str(), Src, ZIP_FL_ENC_UTF_8);
        if (Index < 0) {
            zip_source_free(Src);
            Fail("zip_file_add " + M.Name);
        }
        if (M.Stored && zip_set_file_compression(Za, static_cast<zip_uint64_t>(Index), ZIP_CM_STORE, 0) != 0)
            Fail("zip_set_file_compression");
    }
    if (zip_close(Za) != 0)
        Fail("zip_close");
}

std::string ReadWholeFile(const std::string &Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Out;
    Out << In.rdbuf();
    return Out.str();
}

void WriteWholeFile(const std::string &Path, const std::string &Data)
{
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(Data.data(), static_cast<std::streamsize>(Data.size()));
    if (!Out)
        throw std::runtime_error("cannot write " + Path);
}

TTestDir::TTestDir()
{
    std::string Template = (std::filesystem::temp_directory_path() / "tendrixer-test-XXXXXX").string();
    if (!mkdtemp(Template.data()))
        throw std::runtime_error("mkdtemp failed");
    Path_ = Template;
}

TTestDir::~TTestDir()
{
    std::error_code Ec;
    // Tests may leave read-only folders behind; make everything removable first.
    for (auto It = std::filesystem::recursive_directory_iterator(Path_, Ec);
         !Ec && It != std::filesystem::recursive_directory_iterator(); It.increment(Ec)) {
        if (It->is_directory(Ec) && !It->is_symlink(Ec))
            std::filesystem::permissions(It->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, Ec);
    }
    std::filesystem::permissions(Path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, Ec);
    std::filesystem::remove_all(Path_, Ec);
}

std::vector<std::string> TTestDir::Entries() const
{
    std::vector<std::string> Names;
    for (const auto &E : std::filesystem::directory_iterator(Path_))
        Names.push_back(E.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

TScopedEnv::TScopedEnv(const char *Name, const char *Value) : Name_(Name)
{
    const char *Old = std::getenv(Name);
    HadOld_ = Old != nullptr;
    if (Old)
        Old_ = Old;
    if (Value)
        setenv(Name, Value, 1);
    else
        unsetenv(Name);
}

TScopedEnv::~TScopedEnv()
{
    if (HadOld_)
        setenv(Name_.c_str(), Old_.c_str(), 1);
    else
        unsetenv(Name_.c_str());
}
