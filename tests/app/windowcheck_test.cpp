// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The check before the toolkit starts, and the guard around its start.
#include "windowcheck.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sets the variables for one test and puts the earlier values back after it.
class TEnvironment {
public:
    void Set(const char *Name, const char *Value)
    {
        const char *Before = std::getenv(Name);
        Saved.push_back({Name, Before != nullptr, Before ? Before : ""});
        if (Value)
            setenv(Name, Value, 1);
        else
            unsetenv(Name);
    }
    ~TEnvironment()
    {
        for (auto It = Saved.rbegin(); It != Saved.rend(); ++It)
            It->Was ? setenv(It->Name.c_str(), It->Value.c_str(), 1) : unsetenv(It->Name.c_str());
    }

private:
    struct TSaved {
        std::string Name;
        bool Was;
        std::string Value;
    };
    std::vector<TSaved> Saved;
};

struct TCheckCase {
    const char *What;
    const char *Platform; // QT_QPA_PLATFORM
    std::vector<const char *> Arguments;
    bool Opens;
};

class WindowCheck : public testing::TestWithParam<TCheckCase> {};

// The tests themselves run offscreen: the check must let every platform pass that needs no
// display, and stop only what Qt would abort on.
TEST_P(WindowCheck, TellsWhetherTheWindowCanOpen)
{
    const TCheckCase &Case = GetParam();
    TEnvironment Environment;
    Environment.Set("DISPLAY", nullptr);
    Environment.Set("WAYLAND_DISPLAY", nullptr);
    Environment.Set("XDG_SESSION_TYPE", nullptr);
    Environment.Set("QT_QPA_PLATFORM", Case.Platform);
    std::vector<const char *> Argv{"Tendrixer"};
    Argv.insert(Argv.end(), Case.Arguments.begin(), Case.Arguments.end());
    const QString Text = WindowCannotOpenText(static_cast<int>(Argv.size()), Argv.data());
    EXPECT_EQ(Text.isEmpty(), Case.Opens) << Case.What << ": " << Text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, WindowCheck,
    testing::Values(TCheckCase{"offscreen", "offscreen", {}, true},
                    TCheckCase{"minimal with options", "minimal:enable_fonts", {}, true},
                    TCheckCase{"-platform offscreen over xcb", "xcb", {"-platform", "offscreen"}, true},
                    TCheckCase{"--platform offscreen", nullptr, {"--platform", "offscreen", "a.zip"}, true},
                    TCheckCase{"a missing plugin, then offscreen", "nosuchplugin;offscreen", {}, true},
                    TCheckCase{"xcb without DISPLAY", "xcb", {}, false},
                    TCheckCase{"Qt's default without DISPLAY", nullptr, {}, false},
                    TCheckCase{"-platform of a missing plugin", "offscreen", {"-platform", "nosuchplugin"}, false}));

TEST(WindowStartGuard, AFatalStartEndsWithOneLineAndStatusTwo)
{
    EXPECT_EXIT(
        {
            TWindowStartGuard Guard;
            qWarning("qt.qpa.xcb: could not connect to display");
            qFatal("This application failed to start because no Qt platform plugin could be initialized.");
        },
        testing::ExitedWithCode(2),
        "^No display to open the window on; without a window use --print PATH… or --rename PATH…\n$");
}

std::vector<std::string> *Caught = nullptr;
void CatchMessage(QtMsgType, const QMessageLogContext &, const QString &Text)
{
    Caught->push_back(Text.toStdString());
}

TEST(WindowStartGuard, HeldMessagesArePassedOnOnceTheStartSucceeded)
{
    std::vector<std::string> Messages;
    Caught = &Messages;
    const QtMessageHandler Before = qInstallMessageHandler(CatchMessage);
    {
        TWindowStartGuard Guard;
        qWarning("a warning while starting");
        EXPECT_TRUE(Messages.empty());
    }
    EXPECT_EQ(Messages, std::vector<std::string>{"a warning while starting"});
    qWarning("after");
    EXPECT_EQ(Messages.size(), 2u) << "the earlier handler is back";
    qInstallMessageHandler(Before);
    Caught = nullptr;
}

} // namespace
