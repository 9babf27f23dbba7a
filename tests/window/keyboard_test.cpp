// The window from the keyboard alone: keys go to the widget that has the focus, as a user's do,
// and modal messages are the window's own, answered with a key.
#include "windowtestutil.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

namespace {

QWidget *Focus()
{
    return QApplication::focusWidget();
}

// Answers the next message box with Key once it has the focus, noting what it showed.
class TMessageAnswerer {
public:
    explicit TMessageAnswerer(Qt::Key Key) : Key(Key)
    {
        QObject::connect(&Poll, &QTimer::timeout, [this] { Look(); });
        Poll.start(10);
    }
    bool Answered = false;
    QString Text;
    QString Focused; // the button that had the focus, which Enter presses and a screen reader names

private:
    void Look()
    {
        auto *Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!Box || !Box->isVisible() || !Focus() || Focus()->window() != Box)
            return;
        Poll.stop();
        Text = Box->text();
        Focused = Focus()->property("text").toString().remove('&');
        Answered = true;
        QTest::keyClick(Focus(), Key);
    }
    Qt::Key Key;
    QTimer Poll;
};

// The order a desktop has Qt put a message's buttons in: GNOME's puts No first.
class TButtonOrder : public QProxyStyle {
public:
    explicit TButtonOrder(int Layout) : QProxyStyle(QStyleFactory::create("Fusion")), Layout(Layout) {}
    int styleHint(StyleHint Hint, const QStyleOption *Option, const QWidget *Widget,
                  QStyleHintReturn *Return) const override
    {
        if (Hint == SH_DialogButtonLayout)
            return Layout;
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }

private:
    int Layout;
};

// The application's style for a scope; the one before comes back after it.
class TStyleForTheTest {
public:
    explicit TStyleForTheTest(QStyle *Style) : Before(QApplication::style()->name()) { QApplication::setStyle(Style); }
    ~TStyleForTheTest() { QApplication::setStyle(QStyleFactory::create(Before)); }
    TStyleForTheTest(const TStyleForTheTest &) = delete;
    TStyleForTheTest &operator=(const TStyleForTheTest &) = delete;

private:
    QString Before;
};

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

    TTestDir Temp;
    std::unique_ptr<TScopedEnv> TempEnv;

    static void ShowActive(TTendrixForm &Form)
    {
        Form.resize(760, 520);
        Form.move(0, 0); // the whole window on the test's screen, where menus open unmoved
        Form.show();
        QApplication::setActiveWindow(&Form);
        QVERIFY(QTest::qWaitForWindowActive(&Form));
    }

private slots:
    void initTestCase() { TempEnv = std::make_unique<TScopedEnv>("TEMP", Temp.Path().c_str()); }
    void cleanup() { QCOMPARE(Temp.Entries(), std::vector<std::string>{}); }

    // Enter is OK for a report and Yes for the rename question, in every order a desktop gives
    // the buttons; Escape is No, or OK when that is all there is. The text is the box's value
    // for a screen reader, as written.
    void messagesAnswerEnterAndEscapeAsMeant_data()
    {
        QTest::addColumn<int>("Layout");
        QTest::addColumn<bool>("Question");
        QTest::addColumn<int>("Key");
        QTest::addColumn<int>("Answer");
        const QList<QPair<const char *, int>> Layouts{{"the plain order", QDialogButtonBox::WinLayout},
                                                      {"KDE's order", QDialogButtonBox::KdeLayout},
                                                      {"GNOME's order", QDialogButtonBox::GnomeLayout}};
        for (const auto &[Name, Layout] : Layouts) {
            const QString Where = QString(" in ") + Name;
            QTest::newRow(qPrintable("Enter to a question" + Where))
                << Layout << true << int(Qt::Key_Return) << int(QMessageBox::Yes);
            QTest::newRow(qPrintable("Escape to a question" + Where))
                << Layout << true << int(Qt::Key_Escape) << int(QMessageBox::No);
            QTest::newRow(qPrintable("Enter to a report" + Where))
                << Layout << false << int(Qt::Key_Return) << int(QMessageBox::Ok);
            QTest::newRow(qPrintable("Escape to a report" + Where))
                << Layout << false << int(Qt::Key_Escape) << int(QMessageBox::Ok);
        }
    }

    void messagesAnswerEnterAndEscapeAsMeant()
    {
        QFETCH(int, Layout);
        QFETCH(bool, Question);
        QFETCH(int, Key);
        QFETCH(int, Answer);
        const TStyleForTheTest Style(new TButtonOrder(Layout));
        TTendrixForm Form;
        ShowActive(Form);
        const QString Text = "2 Files have been renamed.\n<b>x</b>.zip";
        QString Value;
        QAccessible::Role Role = QAccessible::NoRole;
        QMessageBox::StandardButton Got = QMessageBox::NoButton;
        {
            TMessageAnswerer Answerer{Qt::Key(Key)};
            QTimer Reader;
            connect(&Reader, &QTimer::timeout, [&] {
                if (auto *Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    QAccessibleInterface *Interface = QAccessible::queryAccessibleInterface(Box);
                    Value = Interface->text(QAccessible::Value);
                    Role = Interface->role();
                }
            });
            Reader.start(1);
            Got = Form.MessageDlg(Question ? QMessageBox::Question : QMessageBox::Information, Text,
                                  Question ? QMessageBox::Yes | QMessageBox::No
                                           : QMessageBox::StandardButtons(QMessageBox::Ok));
            QVERIFY(Answerer.Answered);
            QCOMPARE(Answerer.Focused, Question ? "Yes" : "OK");
        }
        QCOMPARE(int(Got), Answer);
        QCOMPARE(Role, QAccessible::AlertMessage);
        QCOMPARE(Value, Text);
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
