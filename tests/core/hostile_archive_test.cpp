// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Crafted archives against the reader: each gives its fixed result, and nothing is left in, or
// written beside, the temporary folder.
#include "songinfo_print.h"
#include "hostilecases.h"
#include "hostileutil.h"
#include "songarchive.h"
#include "ziptestutil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Temp sits inside Root beside a victim file: a reader that followed a member's name or link
// target would write into Root or change the victim.
class HostileArchive : public ::testing::TestWithParam<THostileCase> {
protected:
    TTestDir Root;
    TTestDir Files;
    std::string Temp = Root.File("temp");
    std::string Victim = Root.File("victim.txt");
    std::unique_ptr<TScopedEnv> Env;

    void SetUp() override
    {
        ASSERT_EQ(mkdir(Temp.c_str(), 0700), 0);
        WriteWholeFile(Victim, "untouched");
        Env = std::make_unique<TScopedEnv>("TEMP", Temp.c_str());
    }
};

TEST_P(HostileArchive, GivesItsResultAndLeavesNothingBehind)
{
    const THostileCase &Case = GetParam();
    const std::string Path = Files.File("song.zip");
    WriteWholeFile(Path, Case.Bytes());
    const bool RootInfoBefore = access("/info.dat", F_OK) == 0;

    EXPECT_EQ(ReadSongArchive(Path), Case.Expected);

    EXPECT_EQ(Root.Entries(), (std::vector<std::string>{"temp", "victim.txt"}));
    EXPECT_TRUE(EntriesOf(Temp).empty());
    EXPECT_EQ(ReadWholeFile(Victim), "untouched");
    EXPECT_EQ(access("/info.dat", F_OK) == 0, RootInfoBefore);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileArchive, ::testing::ValuesIn(HostileCases()),
                         [](const ::testing::TestParamInfo<THostileCase> &Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace
