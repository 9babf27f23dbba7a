// Program entry: one window, the event loop, exit status 0 once the window is closed.
#include "mainunit.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <cstdlib>
#include <exception>

namespace {

// Nothing thrown in a handler may cross Qt's event loop: it reaches the user as a message.
class TTendrixApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *Receiver, QEvent *Event) override
    {
        try {
            return QApplication::notify(Receiver, Event);
        } catch (const std::exception &Error) {
            Report(QString::fromLocal8Bit(Error.what()));
        } catch (...) {
            Report(QStringLiteral("An unknown error occurred."));
        }
        return false;
    }

private:
    static void Report(const QString &Text)
    {
        QMessageBox::critical(activeWindow(), QStringLiteral("TendrixRenamer"), Text);
    }
};

} // namespace

TTendrixForm *TendrixForm = nullptr;

int main(int argc, char *argv[])
{
    // libzip converts every entry's DOS time with mktime; with TZ unset glibc re-reads
    // /etc/localtime on each call. Naming the same zone keeps the meaning and saves the reads.
    setenv("TZ", ":/etc/localtime", 0);

    // The icon lives in a static library that nothing else refers to; without this the linker
    // would drop it.
    Q_INIT_RESOURCE(tendrixer);

    TTendrixApplication App(argc, argv);
    App.setWindowIcon(QIcon(QStringLiteral(":/icons/tendrixer.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tendrixer.Tendrixer"));

    TTendrixForm Form;
    TendrixForm = &Form;
    Form.show();
    App.exec();
    TendrixForm = nullptr;
    return EXIT_SUCCESS;
}
