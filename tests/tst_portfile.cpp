#include "tests/support/filesizelimit.h"
#include "tests/support/testsupport.h"

#include "platform/widgets/qtdesktop.h"
#include "link/portfile.h"
#include "link/portops.h"
#include "link/portpaths.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QPushButton>

class TestPortFile : public QObject
{
    Q_OBJECT
private slots:
    void bytes_data();
    void bytes();
    void parse_data();
    void parse();
    void writeReplacesContent();
    void writeFailsInMissingFolder();
    void writeFailsMidway_data();
    void writeFailsMidway();
    void startUpStates_data();
    void startUpStates();
    void secondOpenAttemptLeavesPortOffenFalse();
    void portFolderFollowsWritability_data();
    void portFolderFollowsWritability();
    void windowKeepsPortFileInPortFolder();
    void realDesktopWritability();
};

void TestPortFile::bytes_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("count 2 port 3") << 2 << 3 << QByteArray::fromHex("22322c332c220d0a");
    QTest::newRow("reset") << 0 << 0 << QByteArray::fromHex("22302c302c220d0a");
    QTest::newRow("two digits") << 12 << 16 << QByteArray("\"12,16,\"\r\n");
}

void TestPortFile::bytes()
{
    QFETCH(int, count);
    QFETCH(int, port);
    QFETCH(QByteArray, expected);
    QCOMPARE(portFileBytes(count, port), expected);
    // And what is written reads back the same, unless it says "none".
    const RememberedPort back = parsePortFile(expected);
    QCOMPARE(back.count, count > 0 && port > 0 ? count : 0);
    QCOMPARE(back.port, count > 0 && port > 0 ? port : 0);
}

void TestPortFile::parse_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("port");
    QTest::newRow("remembered") << QByteArray("\"2,3,\"\r\n") << 2 << 3;
    QTest::newRow("no line end") << QByteArray("\"2,3,\"") << 2 << 3;
    QTest::newRow("count 0 with port 5") << QByteArray("\"0,5,\"\r\n") << 0 << 0;
    QTest::newRow("count 00") << QByteArray("\"00,5,\"\r\n") << 0 << 0;
    QTest::newRow("count 12 port 3") << QByteArray("\"12,3,\"\r\n") << 12 << 3;
    QTest::newRow("last line counts") << QByteArray("\"2,3,\"\r\n\"4,1,\"\r\n") << 4 << 1;
    QTest::newRow("lone CR ends a line") << QByteArray("\"2,3,\"\r\"4,2,\"\r\n") << 4 << 2;
    QTest::newRow("missing file") << QByteArray() << 0 << 0;
    QTest::newRow("empty line") << QByteArray("\r\n") << 0 << 0;
    QTest::newRow("one comma") << QByteArray("\"2,3\"\r\n") << 0 << 0;
    QTest::newRow("no comma") << QByteArray("\"23\"\r\n") << 0 << 0;
    QTest::newRow("letters") << QByteArray("\"a,b,\"\r\n") << 0 << 0;
    QTest::newRow("sign") << QByteArray("\"-1,3,\"\r\n") << 0 << 0;
    QTest::newRow("blank in field") << QByteArray("\" 2,3,\"\r\n") << 0 << 0;
    QTest::newRow("count with port 0") << QByteArray("\"3,0,\"\r\n") << 0 << 0;
    QTest::newRow("port beyond 255") << QByteArray("\"1,256,\"\r\n") << 0 << 0;
    QTest::newRow("count beyond 16") << QByteArray("\"999999,3,\"\r\n") << 0 << 0;
    QTest::newRow("huge number") << QByteArray("\"99999999999999999999,3,\"\r\n") << 0 << 0;
    QTest::newRow("binary junk") << QByteArray("\x00\xff,\x01,\x02", 7) << 0 << 0;
}

void TestPortFile::parse()
{
    QFETCH(QByteArray, file);
    QFETCH(int, count);
    QFETCH(int, port);
    const RememberedPort r = parsePortFile(file);
    QCOMPARE(r.count, count);
    QCOMPARE(r.port, port);
}

void TestPortFile::writeReplacesContent()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Com.TXT"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("a much longer old content that must go\r\n\"9,9,\"\r\n");
    f.close();
    QVERIFY(ComDateiSchreiben(path, 2, 3));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray::fromHex("22322c332c220d0a"));
}

void TestPortFile::writeFailsInMissingFolder()
{
    QTemporaryDir dir;
    QVERIFY(!ComDateiSchreiben(dir.filePath(QStringLiteral("missing/Com.TXT")), 1, 1));
}

// The three port states after start-up, and the port list they leave.
void TestPortFile::writeFailsMidway_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<int>("limit"); // bytes a file may reach; the port file has 8
    QTest::newRow("en at once") << false << 0;
    QTest::newRow("de halfway") << true << 4;
    QTest::newRow("en one byte short") << false << 7;
}

// Reset, clicked in the window, on a disk that fills up part-way: the port is
// closed all the same, the former port file stays byte for byte, no temporary
// file is left, and the user is told.
void TestPortFile::writeFailsMidway()
{
    QFETCH(bool, german);
    QFETCH(int, limit);
    const QByteArray old("\"4,2,\"\r\n");
    TestWindow tw(editionTexts(german), old);
    QVERIFY(tw.state().PortOffen);
    tw.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(tw.window.get()));
    const QPushButton *reset = tw.find<QPushButton>(QStringLiteral("comReset"));
    {
        FileSizeLimit full(limit);
        QVERIFY(full.active());
        QTest::mouseClick(tw.window->windowHandle(), Qt::LeftButton, {},
                          reset->mapTo(tw.window.get(), reset->rect().center()));
    }
    QVERIFY(!tw.state().PortOffen);
    QVERIFY(!tw.port->isOpen());
    // The fake desktop's per-user folder is /nonexistent/config.
    const QString shown = german ? QStringLiteral("Die Port-Auswahl konnte nicht in %1 gespeichert werden.\n\n"
                                                  "Die Port-Datei liegt im Programmordner, wenn Sie dort schreiben "
                                                  "dürfen, sonst in /nonexistent/config/quenrow/Quenrow-V1.5.")
                                 : QStringLiteral("The port choice could not be saved in %1.\n\n"
                                                  "The port file lies in the program folder when you may write "
                                                  "there, otherwise in /nonexistent/config/quenrow/Quenrow-V1.5_USA.");
    QCOMPARE(tw.desktop->messageTexts(), QStringList{shown.arg(tw.path(QStringLiteral("Com.TXT")))});
    QFile file(tw.path(QStringLiteral("Com.TXT")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(QDir(tw.dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Com.TXT"});
}

void TestPortFile::startUpStates_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<bool>("portOffen");
    QTest::addColumn<int>("portNummer");
    QTest::addColumn<int>("portAnzahl");
    QTest::addColumn<QString>("visibleButtons");
    QTest::addColumn<int>("messages");

    const QStringList twelve = [] {
        QStringList l{QStringLiteral("COM 3")};
        for (int i = 1; i <= 12; ++i)
            l << QStringLiteral("COM %1").arg(i);
        return l;
    }();
    for (bool german : {false, true}) {
        const QString placeholder = german ? QStringLiteral("Com-Port") : QStringLiteral("Select Com Port");
        const char *ed = german ? "de" : "en";
        QTest::addRow("%s no file", ed) << german << QByteArray() << true << QStringList{placeholder}
                                        << false << 0 << 0 << "search,use" << 0;
        QTest::addRow("%s count 0", ed) << german << QByteArray("\"0,5,\"\r\n") << true
                                        << QStringList{placeholder} << false << 0 << 0 << "search,use" << 0;
        QTest::addRow("%s broken", ed) << german << QByteArray("\"x\"\r\n") << true << QStringList{placeholder}
                                       << false << 0 << 0 << "search,use" << 0;
        QTest::addRow("%s port opens", ed) << german << QByteArray("\"12,3,\"\r\n") << true << twelve << true
                                           << 3 << 12 << "reset" << 0;
        // Search and use stay on offer, so the port can be chosen again.
        QTest::addRow("%s port fails", ed) << german << QByteArray("\"12,3,\"\r\n") << false << twelve << false
                                           << 3 << 12 << "search,use" << 1;
    }
}

void TestPortFile::startUpStates()
{
    QFETCH(bool, german);
    QFETCH(QByteArray, file);
    QFETCH(bool, opens);
    QFETCH(QStringList, list);
    QFETCH(bool, portOffen);
    QFETCH(int, portNummer);
    QFETCH(int, portAnzahl);
    QFETCH(QString, visibleButtons);
    QFETCH(int, messages);

    const Texts &t = editionTexts(german);
    TestWindow tw(t, file, [&](FakeSerialPort &p) { p.openDefault = opens; });
    QComboBox *combo = tw.find<QComboBox>(QStringLiteral("Combo1"));
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, list);
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(tw.state().PortOffen, portOffen);
    QCOMPARE(tw.state().PortNummer, portNummer);
    QCOMPARE(tw.state().PortAnzahl, portAnzahl);

    QStringList visible;
    if (!tw.find<QPushButton>(QStringLiteral("comPortabfrage"))->isHidden())
        visible << QStringLiteral("search");
    if (!tw.find<QPushButton>(QStringLiteral("comPortöffnen"))->isHidden())
        visible << QStringLiteral("use");
    if (!tw.find<QPushButton>(QStringLiteral("comReset"))->isHidden())
        visible << QStringLiteral("reset");
    QCOMPARE(visible.join(QLatin1Char(',')), visibleButtons);

    QCOMPARE(tw.desktop->messages.size(), messages);
    if (messages) {
        QCOMPARE(tw.desktop->messages[0].text, t.msgNoComPortPresent);
        QCOMPARE(tw.desktop->messages[0].title, QString());
        // Shown while the window was still being built, yet over it.
        QCOMPARE(tw.desktop->messages[0].owner, tw.window.get());
    }
    if (portNummer) {
        QCOMPARE(tw.port->commPort(), portNummer);
        // The configuration the interface needs, whether or not the first open worked.
        QCOMPARE(tw.port->settings, QStringLiteral("9600,N,8,1"));
        QCOMPARE(tw.port->inBufferSize(), 512);
        QCOMPARE(tw.port->outBufferSize(), 512);
        QCOMPARE(tw.port->rThreshold(), 1);
        QCOMPARE(tw.port->sThreshold(), 1);
        QCOMPARE(tw.port->inputLen(), 0);
    } else {
        QCOMPARE(tw.port->openCalls, 0);
    }
}

void TestPortFile::secondOpenAttemptLeavesPortOffenFalse()
{
    TestWindow tw(englishTexts(), QByteArray("\"1,2,\"\r\n"),
                  [](FakeSerialPort &p) { p.openResults = {false, true}; });
    QVERIFY(tw.port->isOpen());
    QVERIFY(!tw.state().PortOffen);
    QVERIFY(tw.find<QPushButton>(QStringLiteral("comReset"))->isHidden());
    QVERIFY(!tw.find<QPushButton>(QStringLiteral("comPortöffnen"))->isHidden());
    QCOMPARE(tw.desktop->messageTexts(), QStringList{englishTexts().msgNoComPortPresent});
}

// An installed program folder belongs to root: Com.TXT and the COMn entries
// then live in the user's own folder, one per edition.
void TestPortFile::portFolderFollowsWritability_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("expected"); // below the config folder; empty: the program folder
    QTest::newRow("en writable") << false << true << QString();
    QTest::newRow("de writable") << true << true << QString();
    QTest::newRow("en read-only") << false << false << QStringLiteral("quenrow/Quenrow-V1.5_USA");
    QTest::newRow("de read-only") << true << false << QStringLiteral("quenrow/Quenrow-V1.5");
}

void TestPortFile::portFolderFollowsWritability()
{
    QFETCH(bool, german);
    QFETCH(bool, writable);
    QFETCH(QString, expected);
    QTemporaryDir program, config;
    FakeDesktop desktop;
    desktop.configFolder = config.path();
    if (!writable)
        desktop.readOnlyFolders << program.path();

    const QString folder = PortPaths::portFolder(desktop, program.path(), editionTexts(german).programName);
    QCOMPARE(folder, expected.isEmpty() ? program.path() : QDir(config.path()).filePath(expected));
    QVERIFY(QFileInfo(folder).isDir());
    // Nothing is made in the user's folder while the program folder serves.
    QCOMPARE(QDir(config.path()).exists(QStringLiteral("quenrow")), !writable);
}

// Com.TXT comes from and goes to the port folder; the documents still come
// from the program folder.
void TestPortFile::windowKeepsPortFileInPortFolder()
{
    QTemporaryDir config;
    const QString portFolder = config.filePath(QStringLiteral("quenrow/Quenrow-V1.5_USA"));
    QVERIFY(QDir().mkpath(portFolder));
    TestWindow tw(englishTexts(), QByteArray("\"2,2,\"\r\n"), {}, portFolder);
    QCOMPARE(tw.state().Programmpfad, QDir::cleanPath(tw.dir.path()));
    QCOMPARE(tw.state().ComDatei, portFolder + QStringLiteral("/Com.TXT"));
    QVERIFY(tw.state().PortOffen);
    QCOMPARE(tw.port->commPort(), 2);

    resetPort(tw.ctx());
    QFile written(tw.state().ComDatei);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray::fromHex("22302c302c220d0a"));
    QVERIFY(!QFile::exists(tw.path(QStringLiteral("Com.TXT"))));

    tw.find<QAction>(QStringLiteral("mnuHilfeText"))->trigger();
    QCOMPARE(tw.desktop->shellCalls.size(), 1);
    QCOMPARE(tw.desktop->shellCalls[0].file, tw.path(QStringLiteral("help.pdf")));
}

void TestPortFile::realDesktopWritability()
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

QUENROW_TEST_MAIN(TestPortFile)
#include "tst_portfile.moc"
