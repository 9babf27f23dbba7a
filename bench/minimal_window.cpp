// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for start-up: the least a Qt Widgets program does to show a window. With
// --label the window holds one line of text, which makes Qt load its fonts; --size WxH gives
// it the program's own size, whose first paint fills that many more pixels.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    QApplication App(argc, argv);
    QWidget Window;
    for (int i = 1; i < argc; ++i) {
        int Width = 0, Height = 0;
        if (std::strcmp(argv[i], "--label") == 0)
            new QLabel(QStringLiteral("Tendrixer"), &Window);
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc &&
                 std::sscanf(argv[++i], "%dx%d", &Width, &Height) == 2)
            Window.resize(Width, Height);
    }
    Window.show();
    return App.exec();
}
