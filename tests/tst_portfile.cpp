/*
 * Checks how the remembered port is kept in the port file and acted on at start-up. It covers the
 * exact bytes written by portFileBytes and ComDateiSchreiben, and the rules by which parsePortFile
 * accepts or rejects a file. It also covers the port state, list, buttons and messages an
 * EngineRig leaves after starting on a given file. Last, it checks which folder holds the port
 * file, depending on whether the program folder can be written. Each engine check starts the rig
 * on chosen file bytes and a configured fake port, then reads back what the engine set on the
 * view, desktop and port.
 */
#include "tests/support/enginerig.h"

#include "engine/folders.h"

#include "link/portfile.h"
#include "link/portpaths.h"

#include <QDir>
#include <QFileInfo>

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
    void startUpStates_data();
    void startUpStates();
    void failedOpenIsNotTriedAgain();
    void portFolderFollowsWritability_data();
    void portFolderFollowsWritability();
    void portFileInPortFolder();
};

// Each row pairs a count and port with the exact bytes expected. The zero row is the form that
// forgets the port, and the last row shows two-digit numbers written without padding.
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
    // A written pair reads back unchanged only when both numbers are above zero; otherwise parsing
    // yields 0 and 0, so the reset row reads back as no remembered port.
    QCOMPARE(back.count, count > 0 && port > 0 ? count : 0);
    QCOMPARE(back.port, count > 0 && port > 0 ? port : 0);
}

// Each row is a whole file and the count and port parsePortFile must return, with 0 and 0 for any
// rejected file. A sign, a blank, letters, a missing comma or too many digits reject the line, as
// do a count of 0 (even written 00), a port of 0, a port of 256 and a count of 999999.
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
    // With two lines the second one's values are returned, so the last valid line in the file
    // decides.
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
    // Seven bytes that include a zero byte; the explicit length keeps QByteArray from stopping at
    // the first zero.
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

// The old content is longer than the new and ends in a valid line. If ComDateiSchreiben only
// overwrote the first bytes, the leftover tail would remain, and by the last-line rule the file
// would read back as 9 and 9.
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

// A path whose folder does not exist makes ComDateiSchreiben return false; it does not create the
// folder to succeed.
void TestPortFile::writeFailsInMissingFolder()
{
    QTemporaryDir dir;
    QVERIFY(!ComDateiSchreiben(dir.filePath(QStringLiteral("missing/Com.TXT")), 1, 1));
}

// The three port states after start-up, and the port list they leave.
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

    // The expected list when count 12 and port 3 are remembered: the remembered port first, then
    // every entry from COM 1 to COM 12, so COM 3 appears twice.
    const QStringList twelve = [] {
        QStringList l{QStringLiteral("COM 3")};
        for (int i = 1; i <= 12; ++i)
            l << QStringLiteral("COM %1").arg(i);
        return l;
    }();
    for (bool german : {false, true}) {
        // Without a usable remembered port the list holds only this placeholder, which differs by
        // edition.
        const QString placeholder = german ? QStringLiteral("Com-Port") : QStringLiteral("Select Com Port");
        const char *ed = german ? "de" : "en";
        // No file, a count of 0 and an unreadable line all behave the same: no open is tried,
        // search and use are shown and no message appears.
        QTest::addRow("%s no file", ed) << german << QByteArray() << true << QStringList{placeholder}
                                        << false << 0 << 0 << "search,use" << 0;
        QTest::addRow("%s count 0", ed) << german << QByteArray("\"0,5,\"\r\n") << true
                                        << QStringList{placeholder} << false << 0 << 0 << "search,use" << 0;
        QTest::addRow("%s broken", ed) << german << QByteArray("\"x\"\r\n") << true << QStringList{placeholder}
                                       << false << 0 << 0 << "search,use" << 0;
        // A remembered port that opens leaves only Reset on offer.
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
    // The callback configures the fake port for this row, so openDefault decides whether the
    // start-up open succeeds.
    EngineRig rig(t, file, [&](FakeSerialPort &p) { p.openDefault = opens; });
    QCOMPARE(rig.view.portList, list);
    QCOMPARE(rig.view.chosenEntry, 0);
    QCOMPARE(rig.session().isOpen(), portOffen);
    // Number and count are the remembered ones even when the open failed, as the port fails row
    // expects.
    QCOMPARE(rig.session().PortNummer(), portNummer);
    QCOMPARE(rig.session().PortAnzahl(), portAnzahl);

    // The names are gathered in the fixed order search, use, reset, so each row's expected string
    // lists them in that order.
    QStringList visible;
    if (rig.view.buttons.search)
        visible << QStringLiteral("search");
    if (rig.view.buttons.use)
        visible << QStringLiteral("use");
    if (rig.view.buttons.reset)
        visible << QStringLiteral("reset");
    QCOMPARE(visible.join(QLatin1Char(',')), visibleButtons);

    QCOMPARE(rig.desktop->messages.size(), messages);
    // The only message ever expected here is the no-port one, shown with an empty title.
    if (messages) {
        QCOMPARE(rig.desktop->messages[0].text, t.msgNoComPortPresent);
        QCOMPARE(rig.desktop->messages[0].title, QString());
    }
    // A nonzero number means a remembered port was read, so the port was configured and opened
    // exactly once; otherwise no open was tried at all.
    if (portNummer) {
        QCOMPARE(rig.port->commPort(), portNummer);
        // The configuration the interface needs, whether or not the first open worked.
        QCOMPARE(rig.port->settings, QStringLiteral("9600,N,8,1"));
        QCOMPARE(rig.port->inBufferSize(), 512);
        QCOMPARE(rig.port->outBufferSize(), 512);
        QCOMPARE(rig.port->rThreshold(), 1);
        QCOMPARE(rig.port->sThreshold(), 1);
        QCOMPARE(rig.port->inputLen(), 0);
        // One attempt, whether or not it worked.
        QCOMPARE(rig.port->openCalls, 1);
    } else {
        QCOMPARE(rig.port->openCalls, 0);
    }
}

// A port that would open at a second attempt stays closed: the start-up
// tries once, so no port is held open without being in use.
void TestPortFile::failedOpenIsNotTriedAgain()
{
    // openResults gives the results of successive opens; the second, which would succeed, is never
    // reached.
    EngineRig rig(englishTexts(), QByteArray("\"1,2,\"\r\n"),
                  [](FakeSerialPort &p) { p.openResults = {false, true}; });
    QCOMPARE(rig.port->openCalls, 1);
    QVERIFY(!rig.port->isOpen());
    QVERIFY(!rig.session().isOpen());
    QVERIFY(!rig.view.buttons.reset);
    QVERIFY(rig.view.buttons.use);
    QCOMPARE(rig.desktop->messageTexts(), QStringList{englishTexts().msgNoComPortPresent});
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

    // Only the folder name is computed here; the edition's program name is passed in, and the
    // expected rows give each edition its own subfolder.
    const QString folder = PortPaths::portFolder(desktop, program.path(), editionTexts(german).programName);
    QCOMPARE(folder, expected.isEmpty() ? program.path() : QDir(config.path()).filePath(expected));
    // Naming the folder makes nothing; the window's start makes it.
    QVERIFY(!QDir(config.path()).exists(QStringLiteral("quenrow")));
    // When the program folder is returned it already exists, so making it leaves the user's config
    // folder untouched.
    makePortFolder(folder);
    QVERIFY(QFileInfo(folder).isDir());
    // Nothing is made in the user's folder while the program folder serves.
    QCOMPARE(QDir(config.path()).exists(QStringLiteral("quenrow")), !writable);
}

// Com.TXT comes from and goes to the port folder, not the program folder.
void TestPortFile::portFileInPortFolder()
{
    QTemporaryDir config;
    const QString portFolder = config.filePath(QStringLiteral("quenrow/Quenrow-V1.5_USA"));
    QVERIFY(QDir().mkpath(portFolder));
    // The last argument gives the rig a separate port folder, so the port file is read from there
    // while the program path stays the rig's own temporary folder.
    EngineRig rig(englishTexts(), QByteArray("\"2,2,\"\r\n"), {}, portFolder);
    QCOMPARE(rig.engine->Programmpfad(), QDir::cleanPath(rig.dir.path()));
    QCOMPARE(rig.session().ComDatei(), portFolder + QStringLiteral("/Com.TXT"));
    QVERIFY(rig.session().isOpen());
    QCOMPARE(rig.port->commPort(), 2);

    // resetPort writes the forgetting form to the port folder's file, and no file appears beside
    // the program.
    rig.engine->resetPort();
    QFile written(rig.session().ComDatei());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray::fromHex("22302c302c220d0a"));
    QVERIFY(!QFile::exists(rig.path(QStringLiteral("Com.TXT"))));
}

QUENROW_ENGINE_TEST_MAIN(TestPortFile)
#include "tst_portfile.moc"
