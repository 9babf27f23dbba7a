// The yardstick for start-up: the least a Qt Widgets program does to show a window. With
// --label the window holds one line of text, which makes Qt load its fonts.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char *argv[])
{
    QApplication App(argc, argv);
    QWidget Window;
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0)
        new QLabel(QStringLiteral("Tendrixer"), &Window);
    Window.show();
    return App.exec();
}
