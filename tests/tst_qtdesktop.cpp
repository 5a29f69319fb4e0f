// The desktop adapter on Qt's widgets: folders it lets this user write, the
// user's settings folder, and its own progress display.
#include "tests/support/testsupport.h"

#include "platform/widgets/qtdesktop.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

class TestQtDesktop : public QObject
{
    Q_OBJECT
private slots:
    void realDesktopWritability();
    void desktopsProgressDisplayWaits();
    void desktopsProgressDisplayDelivers();
};

void TestQtDesktop::realDesktopWritability()
{
    QtDesktop desktop(nullptr);
    QTemporaryDir dir;
    QVERIFY(desktop.canWriteFolder(dir.path()));
    QVERIFY(!desktop.canWriteFolder(dir.filePath(QStringLiteral("missing"))));
    QFile file(dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(!desktop.canWriteFolder(file.fileName()));

    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    const QString config = desktop.userConfigFolder();
    if (before.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", before);
    QCOMPARE(config, dir.path());
}

// The desktop's own progress display, as the wait for the answer uses it:
// the time asked for passes without an event, wake() ends it early, and its
// Cancel button, shown once the operation has taken a while, cancels.
void TestQtDesktop::desktopsProgressDisplayWaits()
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QtDesktop desktop(&window);
    auto progress = desktop.startProgress(QStringLiteral("Sending"), QStringLiteral("Cancel"), 16);
    QVERIFY(progress->setValue(16));
    using Wait = Desktop::Progress::Wait;
    QCOMPARE(progress->idle(50), Wait::Quiet);
    QTimer::singleShot(20, &window, [&] { progress->wake(); });
    QCOMPARE(progress->idle(60000), Wait::Woken);

    auto *dialog = window.findChild<QProgressDialog *>();
    QVERIFY(dialog);
    QTimer pressCancel;
    QObject::connect(&pressCancel, &QTimer::timeout, &window, [&] {
        if (!dialog->isVisible())
            return;
        pressCancel.stop();
        auto *button = dialog->findChild<QPushButton *>();
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          button->mapTo(dialog, button->rect().center()));
    });
    pressCancel.start(20);
    QCOMPARE(progress->idle(60000), Wait::Cancelled);
    QVERIFY(!progress->setValue(16));
}

// The desktop's own progress display while a table is sent: every value
// delivers the events waiting (answers, Cancel), from the first one on, but
// the bar, costly to repaint, moves only every 200 ms once shown, and at the end.
void TestQtDesktop::desktopsProgressDisplayDelivers()
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QtDesktop desktop(&window);
    constexpr int Bytes = 4100;
    auto progress = desktop.startProgress(QStringLiteral("Sending"), QStringLiteral("Cancel"), Bytes);
    auto *dialog = window.findChild<QProgressDialog *>();
    QVERIFY(dialog);
    auto *bar = dialog->findChild<QProgressBar *>();
    QVERIFY(bar);

    int posted = 0, delivered = 0, barMoves = 0, lastBar = bar->value();
    QElapsedTimer shown;
    for (int sent = 40;; sent = qMin(sent + 40, Bytes)) {
        QMetaObject::invokeMethod(&window, [&delivered] { ++delivered; }, Qt::QueuedConnection);
        ++posted;
        QVERIFY(progress->setValue(sent));
        QCOMPARE(delivered, posted);
        if (dialog->isVisible() && !shown.isValid())
            shown.start();
        else if (shown.isValid() && bar->value() != lastBar)
            ++barMoves;
        lastBar = bar->value();
        if (sent == Bytes)
            break;
        QTest::qSleep(10);
    }
    QVERIFY(shown.isValid());
    QCOMPARE(bar->value(), Bytes);
    // About a hundred values after it showed; the bar took a few of them.
    QVERIFY2(barMoves <= shown.elapsed() / 200 + 2,
             qPrintable(QStringLiteral("%1 moves in %2 ms").arg(barMoves).arg(shown.elapsed())));
    QVERIFY(barMoves >= 2);
}

QUENROW_TEST_MAIN(TestQtDesktop)
#include "tst_qtdesktop.moc"
