// The desktop adapter on Qt's widgets: folders it lets this user write, the
// user's settings folder, where the save dialog starts, and its own progress display.
#include "tests/support/testsupport.h"

#include "platform/widgets/qtdesktop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

class TestQtDesktop : public QObject
{
    Q_OBJECT
private slots:
    void realDesktopWritability();
    void saveDialogStartsWhereTheUserMayWrite_data();
    void saveDialogStartsWhereTheUserMayWrite();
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

void TestQtDesktop::saveDialogStartsWhereTheUserMayWrite_data()
{
    QTest::addColumn<QString>("loadedFrom"); // below the test's root
    QTest::addColumn<QString>("afterLoad");  // what becomes of that folder
    QTest::addColumn<bool>("documents");     // whether ~/Documents exists
    QTest::addColumn<QString>("expected");   // the save dialog's folder, below the root
    QTest::newRow("own folder") << "Locos" << "" << true << "Locos";
    QTest::newRow("read-only, to documents") << "examples" << "read-only" << true << "home/Documents";
    QTest::newRow("read-only, no documents") << "examples" << "read-only" << false << "home";
    QTest::newRow("folder gone") << "stick/Locos" << "gone" << true << "home/Documents";
    QTest::newRow("in the tarball") << "quenrow-1.5-linux-x86_64/share/quenrow/examples" << "" << true
                                    << "home/Documents";
    QTest::newRow("tarball, no documents") << "quenrow-1.5-linux-x86_64/lib/quenrow/Quenrow-V1.5_USA" << "" << false
                                           << "home";
}

// Where a backup can be written and kept: the last folder, unless this user
// may not write there, it is gone, or it lies in the program's own tree;
// then Documents, or home. The save dialog itself starts there: here with
// no file opened yet, in the current folder, inside the tarball.
void TestQtDesktop::saveDialogStartsWhereTheUserMayWrite()
{
    QFETCH(QString, loadedFrom);
    QFETCH(QString, afterLoad);
    QFETCH(bool, documents);
    QFETCH(QString, expected);
    if (afterLoad == QLatin1String("read-only") && ::geteuid() == 0)
        QSKIP("root may write in any folder");
    QTemporaryDir root;
    const QDir r(root.path());
    QVERIFY(r.mkpath(loadedFrom) && r.mkpath(QStringLiteral("home/.config")));
    if (documents)
        QVERIFY(r.mkpath(QStringLiteral("home/Documents")));
    const QString tree = r.filePath(QStringLiteral("quenrow-1.5-linux-x86_64"));
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    const QString current = QDir::currentPath();
    qputenv("HOME", r.filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", r.filePath(QStringLiteral("home/.config")).toLocal8Bit());
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", home);
        if (config.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", config);
        QDir::setCurrent(current);
        QFile::setPermissions(r.filePath(loadedFrom), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (afterLoad == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(r.filePath(loadedFrom), QFile::ReadOwner | QFile::ExeOwner));
    else if (afterLoad == QLatin1String("gone"))
        QVERIFY(QDir(r.filePath(QStringLiteral("stick"))).removeRecursively());
    QCOMPARE(saveStartFolder(r.filePath(loadedFrom), tree), r.filePath(expected));

    if (!loadedFrom.startsWith(QLatin1String("quenrow-1.5")))
        return;
    QVERIFY(QDir::setCurrent(r.filePath(loadedFrom)));
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QtDesktop desktop(&owner);
    desktop.setProgramTree(tree);
    QString startedIn;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &owner, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        if (startedIn.isEmpty())
            startedIn = dialog->directory().absolutePath();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    look.start(50);
    const std::optional<QString> saved = desktop.saveFileName(QStringLiteral("Text (*.TXT)|*.TXT"));
    look.stop();
    QCOMPARE(saved, std::nullopt);
    QCOMPARE(startedIn, r.filePath(expected));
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
