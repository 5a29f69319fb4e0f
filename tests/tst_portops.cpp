/*
 * Drives the engine's port operations, search, use, reset and quit, against a fake port, view and
 * desktop. Each test checks the list, chosen entry, buttons, messages, bytes sent and port file an
 * operation leaves. Search probes numbers 1 to 16 and only fills the list. Use opens the chosen
 * entry and records its count and number in Com.TXT. Reset closes the port and writes the zero
 * form, and quit sends four bytes in one write when a port is open, then ends the program. One
 * test runs the real serial code over pseudo-terminals linked as COM entries.
 */
#include "tests/support/engineinternals.h"
#include "tests/support/enginerig.h"
#include "tests/support/locofixtures.h"
#include "tests/support/pty.h"

#include "link/qtserialport.h"

#include <QDir>

// Search, use, reset and quit, on the engine.
class TestPortOps : public QObject
{
    Q_OBJECT
private slots:
    void search_data();
    void search();
    void searchKeepsAnOpenPort();
    void use_data();
    void use();
    void useWhileOpen();
    void portFileThatCannotBeWritten_data();
    void portFileThatCannotBeWritten();
    void reset();
    void quit_data();
    void quit();
    void buttonsOverARun();
    void realPortsOnPseudoTerminals();
    void lostDeviceCanBeUsedAgain_data();
    void lostDeviceCanBeUsedAgain();

private:
    // Reads Com.TXT from the rig's program folder; the tests treat a null result as no file having
    // been written.
    static QByteArray portFile(EngineRig &rig);
    // The port buttons shown, by the window's control names.
    static QString shown(const EngineRig &rig)
    {
        // Names are added in the fixed order search, use, reset, so expected strings must follow
        // that order.
        QStringList b;
        if (rig.view.buttons.search)
            b << QStringLiteral("comPortabfrage");
        if (rig.view.buttons.use)
            b << QStringLiteral("comPortöffnen");
        if (rig.view.buttons.reset)
            b << QStringLiteral("comReset");
        return b.join(QLatin1Char(','));
    }
};

QByteArray TestPortOps::portFile(EngineRig &rig)
{
    return readBytes(rig.path(QStringLiteral("Com.TXT")));
}

// Each row lists the numbers the fake will open and the list and count search must leave. When
// none of 1 to 16 opens (99 lies outside the probe range), the list holds the single none entry
// and the count is still 1.
void TestPortOps::search_data()
{
    QTest::addColumn<QList<int>>("openable");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("count");
    QTest::newRow("1, 3 and 12") << QList<int>{1, 3, 12} << QStringList{"COM 1", "COM 3", "COM 12"} << 3;
    QTest::newRow("none") << QList<int>{99} << QStringList{"Kein Comport verfügbar"} << 1;
    QTest::newRow("16") << QList<int>{16} << QStringList{"COM 16"} << 1;
}

void TestPortOps::search()
{
    QFETCH(QList<int>, openable);
    QFETCH(QStringList, list);
    QFETCH(int, count);
    EngineRig rig(germanTexts()); // the "none" entry is the same in both editions
    rig.port->openablePorts = openable;
    rig.engine->searchInterface();
    QCOMPARE(rig.view.portList, list);
    QCOMPARE(rig.view.chosenEntry, 0);
    QCOMPARE(rig.session().PortAnzahl(), count);
    // Every number from 1 to 16 is probed once, in order, whichever of them open.
    QCOMPARE(rig.port->probes, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    // A search changes neither the port state nor the port file.
    QCOMPARE(rig.session().PortNummer(), 0);
    QVERIFY(!rig.session().isOpen());
    QVERIFY(portFile(rig).isNull());
    QVERIFY(rig.port->written.isEmpty());
}

void TestPortOps::searchKeepsAnOpenPort()
{
    EngineRig rig(englishTexts(), "\"1,2,\"\r\n");
    QVERIFY(rig.session().isOpen());
    rig.port->openablePorts = {5}; // port 2 is busy: it is ours
    // Closes are counted before the search, so any close the search made would show in the
    // comparison below.
    const int closes = rig.port->closeCalls;
    rig.engine->searchInterface();
    QCOMPARE(rig.view.portList, (QStringList{"COM 2", "COM 5"}));
    QVERIFY(rig.port->isOpen());
    QCOMPARE(rig.port->commPort(), 2);
    QCOMPARE(rig.port->closeCalls, closes);
    // The port already held is listed without being probed again, so it is neither closed nor
    // reopened.
    QVERIFY(!rig.port->probes.contains(2));
}

void TestPortOps::use_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("choice");   // entry text; empty: typed text that is no entry
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");  // Texts member by name
    QTest::addColumn<QByteArray>("file");
    for (bool german : {false, true}) {
        const char *ed = german ? "de" : "en";
        // Search found three ports (1, 3 and 12), so the file records count 3 and the chosen port
        // 12.
        QTest::addRow("%s port opens", ed) << german << "COM 12" << true << "" << QByteArray("\"3,12,\"\r\n");
        // A failed open still writes the choice to the file, so it is tried again at the next
        // start.
        QTest::addRow("%s open fails", ed) << german << "COM 3" << false << "msgNoComPortPresent"
                                           << QByteArray("\"3,3,\"\r\n");
        // The none entry and text that is no entry both write no file, open nothing and show the
        // no-port-number message.
        QTest::addRow("%s none available", ed) << german << "Kein Comport verfügbar" << true
                                               << "msgUseNoPortNumber" << QByteArray();
        QTest::addRow("%s no entry", ed) << german << "" << true << "msgUseNoPortNumber" << QByteArray();
    }
}

void TestPortOps::use()
{
    QFETCH(bool, german);
    QFETCH(QString, choice);
    QFETCH(bool, opens);
    QFETCH(QString, message);
    QFETCH(QByteArray, file);
    const Texts &t = editionTexts(german);
    EngineRig rig(t);
    rig.port->openablePorts = {1, 3, 12};
    rig.engine->searchInterface();
    // For the none row a second search with only 99 openable replaces the list with the single
    // none entry.
    if (choice == QLatin1String("Kein Comport verfügbar")) {
        rig.port->openablePorts = {99};
        rig.engine->searchInterface();
    }
    rig.port->openDefault = opens;
    rig.port->openablePorts.clear();
    // indexOf gives -1 for the empty choice, which stands for typed text matching no entry.
    rig.view.chosenEntry = int(rig.view.portList.indexOf(choice));

    rig.engine->useInterface();

    const QMap<QString, QString> messages{{"msgNoComPortPresent", t.msgNoComPortPresent},
                                          {"msgUseNoPortNumber", t.msgUseNoPortNumber}};
    QCOMPARE(rig.desktop->messageTexts(), message.isEmpty() ? QStringList{} : QStringList{messages[message]});
    for (const auto &m : rig.desktop->messages)
        QCOMPARE(m.title, QString());
    QCOMPARE(portFile(rig), file);
    // A written file shows that use tried to open, so the expected open state follows from the
    // file and the row's opens flag.
    const bool tried = !file.isNull();
    QCOMPARE(rig.session().isOpen(), tried && opens);
    QCOMPARE(rig.port->isOpen(), tried && opens);
    if (tried) {
        QCOMPARE(rig.port->settings, QStringLiteral("9600,N,8,1"));
        QCOMPARE(rig.port->rThreshold(), 1);
        QCOMPARE(rig.port->inputLen(), 0);
    } else {
        QCOMPARE(rig.port->openCalls, 0);
    }
    // Use hides nothing; a port it opened can be reset.
    QCOMPARE(shown(rig), tried && opens ? QStringLiteral("comPortabfrage,comPortöffnen,comReset")
                                        : QStringLiteral("comPortabfrage,comPortöffnen"));
}

// Started on a remembered port that opens, use only reports that the port is already open: no
// further open call, and the file is left as it was.
void TestPortOps::useWhileOpen()
{
    EngineRig rig(germanTexts(), "\"2,2,\"\r\n");
    const QByteArray before = portFile(rig);
    const int opens = rig.port->openCalls;
    rig.engine->useInterface();
    QCOMPARE(rig.desktop->messageTexts(), QStringList{germanTexts().msgPortAlreadyOpen});
    QCOMPARE(rig.port->openCalls, opens);
    QCOMPARE(portFile(rig), before);
}

void TestPortOps::portFileThatCannotBeWritten_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("inUserFolder");
    QTest::addColumn<QString>("userFolder"); // below the config folder
    QTest::newRow("en program folder") << false << false << QStringLiteral("quenrow/Quenrow-V1.5_USA");
    QTest::newRow("de program folder") << true << false << QStringLiteral("quenrow/Quenrow-V1.5");
    QTest::newRow("en user folder") << false << true << QStringLiteral("quenrow/Quenrow-V1.5_USA");
    QTest::newRow("de user folder") << true << true << QStringLiteral("quenrow/Quenrow-V1.5");
}

// Use, reset and quit each say which file failed and where the port file is
// kept, and quitting still ends the program.
void TestPortOps::portFileThatCannotBeWritten()
{
    QFETCH(bool, german);
    QFETCH(bool, inUserFolder);
    QFETCH(QString, userFolder);
    const Texts &t = editionTexts(german);
    QTemporaryDir home;
    // A config "folder" that is a file: nothing can be made below it.
    const QString config = home.filePath(QStringLiteral("config"));
    QFile blocker(config);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // In the user-folder rows the rig's port folder lies beneath that file, so it can never be
    // made; the other rows pass an empty folder and the program folder is used.
    const QString portFolder = inUserFolder ? config + QLatin1Char('/') + userFolder : QString();
    EngineRig rig(t, QByteArray(), {}, portFolder);
    rig.desktop->configFolder = config;
    if (!inUserFolder) {
        // The program folder's port file is a folder: nothing can replace it.
        QVERIFY(QDir(rig.dir.path()).mkdir(QStringLiteral("Com.TXT")));
    }
    rig.port->openablePorts = {2};
    rig.engine->searchInterface();
    rig.engine->useInterface();
    QVERIFY(rig.session().isOpen());
    rig.engine->resetPort();
    rig.engine->quitProgram();
    // The failing file is the port folder's in user-folder rows, else the cleaned program
    // folder's.
    const QString file = (inUserFolder ? portFolder : QDir::cleanPath(rig.dir.path())) + QStringLiteral("/Com.TXT");
    QCOMPARE(rig.session().ComDatei(), file);
    const QString expected = t.msgPortFileUnwritable.arg(file) + QStringLiteral("\n\n")
                             + t.msgPortFileLocation.arg(config + QLatin1Char('/') + userFolder);
    // Use, reset and quit each fail to write and each show the same text, naming the file and the
    // user folder, and the program still ends once.
    QCOMPARE(rig.desktop->messageTexts(), QStringList(3, expected));
    QCOMPARE(rig.desktop->endProgramCalls, 1);
}

void TestPortOps::reset()
{
    EngineRig rig(englishTexts(), "\"4,2,\"\r\n");
    QVERIFY(rig.session().isOpen());
    rig.engine->resetPort();
    QVERIFY(!rig.port->isOpen());
    QVERIFY(!rig.session().isOpen());
    // The file now holds the zero form, so the next start opens nothing.
    QCOMPARE(portFile(rig), QByteArray::fromHex("22302c302c220d0a"));
    QCOMPARE(shown(rig), QStringLiteral("comPortabfrage,comPortöffnen,comReset"));
    // Reset leaves the session's count 4 and port 2 as they were; only the open state and the file
    // change.
    QCOMPARE(rig.session().PortAnzahl(), 4);
    QCOMPARE(rig.session().PortNummer(), 2);
    QVERIFY(rig.port->written.isEmpty());
    rig.engine->resetPort(); // already closed: no error
    QVERIFY(rig.desktop->messages.isEmpty());
    // A quit straight after a reset keeps the choice forgotten.
    rig.engine->quitProgram();
    QCOMPARE(portFile(rig), QByteArray("\"0,0,\"\r\n"));
    // With the port closed, quit sends nothing.
    QVERIFY(rig.port->written.isEmpty());
}

void TestPortOps::quit_data()
{
    QTest::addColumn<QByteArray>("startFile");
    QTest::addColumn<QList<bool>>("opens");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("fileAfter");
    // With an open port, quit sends four bytes and leaves the file as it was.
    QTest::newRow("port open") << QByteArray("\"3,2,\"\r\n") << QList<bool>{} << QByteArray::fromHex("10080018")
                               << QByteArray("\"3,2,\"\r\n");
    // Without a file, nothing is sent and quit writes the zero form.
    QTest::newRow("no port") << QByteArray() << QList<bool>{} << QByteArray() << QByteArray("\"0,0,\"\r\n");
    // A failed start-up open sends nothing, and the remembered choice in the file survives the
    // quit.
    QTest::newRow("open failed") << QByteArray("\"3,2,\"\r\n") << QList<bool>{false} << QByteArray()
                                 << QByteArray("\"3,2,\"\r\n");
    // The start-up tries once: a port that a second attempt would open stays
    // closed, and nothing goes out at the end.
    QTest::newRow("second attempt would open") << QByteArray("\"3,2,\"\r\n") << QList<bool>{false, true}
                                               << QByteArray() << QByteArray("\"3,2,\"\r\n");
}

void TestPortOps::quit()
{
    QFETCH(QByteArray, startFile);
    QFETCH(QList<bool>, opens);
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, fileAfter);
    EngineRig rig(englishTexts(), startFile, [&](FakeSerialPort &p) { p.openResults = opens; });
    rig.engine->quitProgram();
    QCOMPARE(rig.port->written, sent);
    QCOMPARE(rig.port->writes.size(), sent.isEmpty() ? 0 : 1); // all four at once
    // The same handshaking value is expected in every row, whether or not anything was sent.
    QCOMPARE(rig.port->handshaking, -1);
    QVERIFY(!rig.port->isOpen());
    QCOMPARE(portFile(rig), fileAfter);
    QCOMPARE(rig.desktop->endProgramCalls, 1);
}

void TestPortOps::buttonsOverARun()
{
    EngineRig rig(englishTexts());
    // With no port file only search and use are offered.
    QCOMPARE(shown(rig), QStringLiteral("comPortabfrage,comPortöffnen"));
    rig.port->openablePorts = {4};
    rig.engine->searchInterface();
    rig.engine->useInterface();
    // Open, and Reset offered to close it again.
    QVERIFY(rig.session().isOpen());
    QCOMPARE(shown(rig), QStringLiteral("comPortabfrage,comPortöffnen,comReset"));
    // One port found, port 4, gives count 1 and port 4 in the file.
    QCOMPARE(portFile(rig), QByteArray("\"1,4,\"\r\n"));
}

void TestPortOps::realPortsOnPseudoTerminals()
{
    Pty first, second;
    QTemporaryDir dir;
    // Each COM entry in the folder leads to a pseudo-terminal's slave, so ports 2 and 5 can really
    // open.
    QVERIFY(linkComPort(dir.path(), 2, first.slaveName()));
    QVERIFY(linkComPort(dir.path(), 5, second.slaveName()));
    // COM 1, 3, 4 and 6 to 16: entries that lead nowhere.
    for (int n : {1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})
        QVERIFY(linkComPort(dir.path(), n, dir.filePath(QStringLiteral("gone"))));
    // The engine on the real serial code, started in that folder.
    struct RealPorts
    {
        explicit RealPorts(const QString &folder)
        {
            // The desktop is moved into the engine, so a raw pointer is kept to read its messages
            // and calls afterwards.
            auto d = std::make_unique<FakeDesktop>();
            desktop = d.get();
            engine = std::make_unique<Engine>(englishTexts(), view, std::make_unique<QtSerialPort>(folder),
                                              std::move(d));
            // startUp reads the folder's port file, so the later starts open the remembered port
            // or not.
            engine->startUp(folder);
        }
        FakeView view;
        FakeDesktop *desktop = nullptr;
        std::unique_ptr<Engine> engine;
    };
    RealPorts w(dir.path());
    w.engine->searchInterface();
    QCOMPARE(w.view.portList, (QStringList{"COM 2", "COM 5"}));
    // Entry 1 is COM 5, the second port listed.
    w.view.chosenEntry = 1;
    w.engine->useInterface();
    QVERIFY(EngineInternals::session(*w.engine).isOpen());
    // A second search keeps the port open and still lists it.
    w.engine->searchInterface();
    QCOMPARE(w.view.portList.size(), 2);
    QVERIFY(EngineInternals::session(*w.engine).port().isOpen());
    w.engine->quitProgram();
    // The four bytes quit sends arrive at the pseudo-terminal behind COM 5.
    QCOMPARE(second.read(4), QByteArray::fromHex("10080018"));
    QVERIFY(w.desktop->messages.isEmpty());
    QCOMPARE(w.desktop->endProgramCalls, 1);
    QFile f(dir.filePath(QStringLiteral("Com.TXT")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Count 2 from the search and port 5 from the choice are stored.
    QCOMPARE(f.readAll(), QByteArray("\"2,5,\"\r\n"));

    // The next start opens the remembered port and offers only Reset.
    RealPorts again(dir.path());
    QVERIFY(EngineInternals::session(*again.engine).isOpen());
    QCOMPARE(EngineInternals::session(*again.engine).PortNummer(), 5);
    QCOMPARE(again.view.chosenPort(), std::optional<QString>(QStringLiteral("COM 5")));
    QVERIFY(again.view.buttons.reset);
    QVERIFY(!again.view.buttons.search);
    QVERIFY(again.desktop->messages.isEmpty());
    // Reset forgets it for the start after that.
    again.engine->resetPort();
    QVERIFY(!EngineInternals::session(*again.engine).port().isOpen());
    // A third start after the reset finds the zero form, opens nothing and shows the placeholder.
    RealPorts third(dir.path());
    QVERIFY(!EngineInternals::session(*third.engine).isOpen());
    QCOMPARE(third.view.chosenPort(), std::optional<QString>(QStringLiteral("Select Com Port")));
}

// The adapter is pulled while open: once it is back, use opens it again in
// the same run, without going through Reset.
void TestPortOps::lostDeviceCanBeUsedAgain_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QByteArray>("startFile");
    for (bool german : {false, true}) {
        const char *ed = german ? "de" : "en";
        QTest::addRow("%s remembered port", ed) << german << QByteArray("\"2,2,\"\r\n");
        QTest::addRow("%s port chosen in this run", ed) << german << QByteArray();
    }
}

void TestPortOps::lostDeviceCanBeUsedAgain()
{
    QFETCH(bool, german);
    QFETCH(QByteArray, startFile);
    const Texts &t = editionTexts(german);
    EngineRig rig(t, startFile);
    rig.port->openablePorts = {2};
    // Without a file the port is chosen by search and use in this run; with one, start-up has
    // already opened port 2.
    if (startFile.isNull()) {
        rig.engine->searchInterface();
        rig.engine->useInterface();
    }
    QVERIFY(rig.session().isOpen());
    const QByteArray fileBefore = portFile(rig);

    // vanish makes the fake behave as a device removed while open: the engine reports it, closes
    // the session and offers search and use again.
    rig.port->vanish();
    QCOMPARE(rig.desktop->messageTexts(), QStringList{t.msgDeviceLost});
    QVERIFY(!rig.session().isOpen());
    QVERIFY(rig.view.buttons.search);
    QVERIFY(rig.view.buttons.use);

    // The entry chosen before is still chosen.
    rig.engine->useInterface();
    // Reopening adds no message; only the earlier device-lost text remains.
    QCOMPARE(rig.desktop->messageTexts(), QStringList{t.msgDeviceLost});
    QVERIFY(rig.session().isOpen());
    QVERIFY(rig.port->isOpen());
    QCOMPARE(rig.port->commPort(), 2);
    QVERIFY(rig.view.buttons.reset);
    QCOMPARE(portFile(rig), fileBefore); // the same choice, not forgotten
}

QUENROW_ENGINE_TEST_MAIN(TestPortOps)
#include "tst_portops.moc"
