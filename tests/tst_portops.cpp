#include "tests/support/pty.h"
#include "tests/support/testsupport.h"

#include "link/portops.h"
#include "link/qtserialport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// Search, use, reset and quit; the close box.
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
    void closeBoxWritesAndSendsNothing();
    void buttonsOverARun();
    void realPortsOnPseudoTerminals();
    void quitAfterReset_data();
    void quitAfterReset();
    void useOffersReset_data();
    void useOffersReset();
    void failedRememberedPortCanBeUsedAgain_data();
    void failedRememberedPortCanBeUsedAgain();
    void lostDeviceCanBeUsedAgain_data();
    void lostDeviceCanBeUsedAgain();

private:
    static QStringList entries(TestWindow &tw);
    static QByteArray portFile(TestWindow &tw);
    static bool shown(TestWindow &tw, const char *name)
    {
        return !tw.find<QPushButton>(QString::fromUtf8(name))->isHidden();
    }
};

QStringList TestPortOps::entries(TestWindow &tw)
{
    QComboBox *c = tw.find<QComboBox>(QStringLiteral("Combo1"));
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

QByteArray TestPortOps::portFile(TestWindow &tw)
{
    QFile f(tw.path(QStringLiteral("Com.TXT")));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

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
    TestWindow tw(germanTexts()); // the "none" entry is the same in both editions
    tw.port->openablePorts = openable;
    searchInterface(tw.ctx());
    QCOMPARE(entries(tw), list);
    QCOMPARE(tw.find<QComboBox>(QStringLiteral("Combo1"))->currentIndex(), 0);
    QCOMPARE(tw.state().PortAnzahl, count);
    QCOMPARE(tw.port->probes, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    // A search changes neither the port state nor the port file.
    QCOMPARE(tw.state().PortNummer, 0);
    QVERIFY(!tw.state().PortOffen);
    QVERIFY(portFile(tw).isNull());
    QVERIFY(tw.port->written.isEmpty());
}

void TestPortOps::searchKeepsAnOpenPort()
{
    TestWindow tw(englishTexts(), "\"1,2,\"\r\n");
    QVERIFY(tw.state().PortOffen);
    tw.port->openablePorts = {5}; // port 2 is busy: it is ours
    const int closes = tw.port->closeCalls;
    searchInterface(tw.ctx());
    QCOMPARE(entries(tw), (QStringList{"COM 2", "COM 5"}));
    QVERIFY(tw.port->isOpen());
    QCOMPARE(tw.port->commPort(), 2);
    QCOMPARE(tw.port->closeCalls, closes);
    QVERIFY(!tw.port->probes.contains(2));
}

void TestPortOps::use_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("choice");   // entry text, or "typed:..." for typed text
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");  // Texts member by name
    QTest::addColumn<QByteArray>("file");
    for (bool german : {false, true}) {
        const char *ed = german ? "de" : "en";
        QTest::addRow("%s port opens", ed) << german << "COM 12" << true << "" << QByteArray("\"3,12,\"\r\n");
        QTest::addRow("%s open fails", ed) << german << "COM 3" << false << "msgNoComPortPresent"
                                           << QByteArray("\"3,3,\"\r\n");
        QTest::addRow("%s none available", ed) << german << "Kein Comport verfügbar" << true
                                               << "msgUseNoPortNumber" << QByteArray();
        QTest::addRow("%s typed text", ed) << german << "typed:COM 7" << true << "msgUseNoPortNumber"
                                           << QByteArray();
        QTest::addRow("%s typed entry", ed) << german << "typed:COM 3" << true << "" << QByteArray("\"3,3,\"\r\n");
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
    TestWindow tw(t);
    tw.port->openablePorts = {1, 3, 12};
    searchInterface(tw.ctx());
    if (choice == QLatin1String("Kein Comport verfügbar")) {
        tw.port->openablePorts = {99};
        searchInterface(tw.ctx());
    }
    tw.port->openDefault = opens;
    tw.port->openablePorts.clear();
    QComboBox *combo = tw.find<QComboBox>(QStringLiteral("Combo1"));
    if (choice.startsWith(QLatin1String("typed:")))
        combo->setEditText(choice.mid(6));
    else
        combo->setCurrentIndex(combo->findText(choice));

    useInterface(tw.ctx());

    const QMap<QString, QString> messages{{"msgNoComPortPresent", t.msgNoComPortPresent},
                                          {"msgUseNoPortNumber", t.msgUseNoPortNumber}};
    QCOMPARE(tw.desktop->messageTexts(), message.isEmpty() ? QStringList{} : QStringList{messages[message]});
    for (const auto &m : tw.desktop->messages)
        QCOMPARE(m.title, QString());
    QCOMPARE(portFile(tw), file);
    const bool tried = !file.isNull();
    QCOMPARE(tw.state().PortOffen, tried && opens);
    QCOMPARE(tw.port->isOpen(), tried && opens);
    if (tried) {
        QCOMPARE(tw.port->settings, QStringLiteral("9600,N,8,1"));
        QCOMPARE(tw.port->rThreshold(), 1);
        QCOMPARE(tw.port->inputLen(), 0);
    } else {
        QCOMPARE(tw.port->openCalls, 0);
    }
    // Use hides nothing; a port it opened can be reset.
    QVERIFY(shown(tw, "comPortabfrage"));
    QVERIFY(shown(tw, "comPortöffnen"));
    QCOMPARE(shown(tw, "comReset"), tried && opens);
}

void TestPortOps::useWhileOpen()
{
    TestWindow tw(germanTexts(), "\"2,2,\"\r\n");
    const QByteArray before = portFile(tw);
    const int opens = tw.port->openCalls;
    useInterface(tw.ctx());
    QCOMPARE(tw.desktop->messageTexts(), QStringList{germanTexts().msgPortAlreadyOpen});
    QCOMPARE(tw.port->openCalls, opens);
    QCOMPARE(portFile(tw), before);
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
    const QString portFolder = inUserFolder ? config + QLatin1Char('/') + userFolder : QString();
    TestWindow tw(t, QByteArray(), {}, portFolder);
    tw.desktop->configFolder = config;
    if (!inUserFolder) {
        // The program folder's port file is a folder: nothing can replace it.
        QVERIFY(QDir(tw.dir.path()).mkdir(QStringLiteral("Com.TXT")));
    }
    tw.port->openablePorts = {2};
    searchInterface(tw.ctx());
    useInterface(tw.ctx());
    QVERIFY(tw.state().PortOffen);
    resetPort(tw.ctx());
    quitProgram(tw.ctx());
    const QString file = (inUserFolder ? portFolder : QDir::cleanPath(tw.dir.path())) + QStringLiteral("/Com.TXT");
    QCOMPARE(tw.state().ComDatei, file);
    const QString expected = t.msgPortFileUnwritable.arg(file) + QStringLiteral("\n\n")
                             + t.msgPortFileLocation.arg(config + QLatin1Char('/') + userFolder);
    QCOMPARE(tw.desktop->messageTexts(), QStringList(3, expected));
    QCOMPARE(tw.desktop->endProgramCalls, 1);
}

void TestPortOps::reset()
{
    TestWindow tw(englishTexts(), "\"4,2,\"\r\n");
    QVERIFY(tw.state().PortOffen);
    resetPort(tw.ctx());
    QVERIFY(!tw.port->isOpen());
    QVERIFY(!tw.state().PortOffen);
    QCOMPARE(portFile(tw), QByteArray::fromHex("22302c302c220d0a"));
    QVERIFY(shown(tw, "comPortabfrage"));
    QVERIFY(shown(tw, "comPortöffnen"));
    QVERIFY(shown(tw, "comReset"));
    QCOMPARE(tw.state().PortAnzahl, 4);
    QCOMPARE(tw.state().PortNummer, 2);
    QVERIFY(tw.port->written.isEmpty());
    resetPort(tw.ctx()); // already closed: no error
    QVERIFY(tw.desktop->messages.isEmpty());
    // A quit straight after a reset keeps the choice forgotten.
    quitProgram(tw.ctx());
    QCOMPARE(portFile(tw), QByteArray("\"0,0,\"\r\n"));
    QVERIFY(tw.port->written.isEmpty());
}

void TestPortOps::quit_data()
{
    QTest::addColumn<QByteArray>("startFile");
    QTest::addColumn<QList<bool>>("opens");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::newRow("port open") << QByteArray("\"3,2,\"\r\n") << QList<bool>{} << QByteArray::fromHex("10080018")
                               << QByteArray("\"3,2,\"\r\n");
    QTest::newRow("no port") << QByteArray() << QList<bool>{} << QByteArray() << QByteArray("\"0,0,\"\r\n");
    QTest::newRow("open failed") << QByteArray("\"3,2,\"\r\n") << QList<bool>{false, false} << QByteArray()
                                 << QByteArray("\"3,2,\"\r\n");
    // Opened at the second attempt: not offered to the operations, closed properly at the end.
    QTest::newRow("second attempt") << QByteArray("\"3,2,\"\r\n") << QList<bool>{false, true}
                                    << QByteArray::fromHex("10080018") << QByteArray("\"3,2,\"\r\n");
}

void TestPortOps::quit()
{
    QFETCH(QByteArray, startFile);
    QFETCH(QList<bool>, opens);
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, fileAfter);
    TestWindow tw(englishTexts(), startFile, [&](FakeSerialPort &p) { p.openResults = opens; });
    tw.find<QAction>(QStringLiteral("mnuBeenden"))->trigger();
    QCOMPARE(tw.port->written, sent);
    QCOMPARE(tw.port->writes.size(), sent.isEmpty() ? 0 : 1); // all four at once
    QCOMPARE(tw.port->handshaking, -1);
    QVERIFY(!tw.port->isOpen());
    QCOMPARE(tw.state().Sendepuffer, sent);
    QCOMPARE(portFile(tw), fileAfter);
    QCOMPARE(tw.desktop->endProgramCalls, 1);
}

void TestPortOps::closeBoxWritesAndSendsNothing()
{
    TestWindow tw(englishTexts(), "\"3,2,\"\r\n");
    QFile::remove(tw.path(QStringLiteral("Com.TXT")));
    tw.window->show();
    QVERIFY(tw.window->close());
    QVERIFY(tw.port->written.isEmpty());
    QVERIFY(portFile(tw).isNull());
    QCOMPARE(tw.desktop->endProgramCalls, 0);
}

void TestPortOps::buttonsOverARun()
{
    TestWindow tw(englishTexts());
    QVERIFY(shown(tw, "comPortabfrage") && shown(tw, "comPortöffnen") && !shown(tw, "comReset"));
    tw.port->openablePorts = {4};
    searchInterface(tw.ctx());
    useInterface(tw.ctx());
    // Open, and Reset offered to close it again.
    QVERIFY(tw.state().PortOffen);
    QVERIFY(shown(tw, "comPortabfrage") && shown(tw, "comPortöffnen") && shown(tw, "comReset"));
    QCOMPARE(portFile(tw), QByteArray("\"1,4,\"\r\n"));
}

void TestPortOps::realPortsOnPseudoTerminals()
{
    Pty first, second;
    QTemporaryDir dir;
    QVERIFY(linkComPort(dir.path(), 2, first.slaveName()));
    QVERIFY(linkComPort(dir.path(), 5, second.slaveName()));
    // COM 1, 3, 4 and 6 to 16: entries that lead nowhere.
    for (int n : {1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})
        QVERIFY(linkComPort(dir.path(), n, dir.filePath(QStringLiteral("gone"))));
    auto d = std::make_unique<FakeDesktop>();
    FakeDesktop *desktop = d.get();
    FrmTaliskor w(englishTexts(), std::make_unique<QtSerialPort>(dir.path()), std::move(d), dir.path());
    searchInterface(w.context());
    QComboBox *combo = w.findChild<QComboBox *>(QStringLiteral("Combo1"));
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("COM 2"));
    QCOMPARE(combo->itemText(1), QStringLiteral("COM 5"));
    combo->setCurrentIndex(1);
    useInterface(w.context());
    QVERIFY(w.state().PortOffen);
    // A second search keeps the port open and still lists it.
    searchInterface(w.context());
    QCOMPARE(combo->count(), 2);
    QVERIFY(w.port().isOpen());
    quitProgram(w.context());
    QCOMPARE(second.read(4), QByteArray::fromHex("10080018"));
    QVERIFY(desktop->messages.isEmpty());
    QCOMPARE(desktop->endProgramCalls, 1);
    QFile f(dir.filePath(QStringLiteral("Com.TXT")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("\"2,5,\"\r\n"));

    // The next start opens the remembered port and offers only Reset.
    auto d2 = std::make_unique<FakeDesktop>();
    FakeDesktop *desktop2 = d2.get();
    FrmTaliskor again(englishTexts(), std::make_unique<QtSerialPort>(dir.path()), std::move(d2), dir.path());
    QVERIFY(again.state().PortOffen);
    QCOMPARE(again.state().PortNummer, 5);
    QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("Combo1"))->currentText(), QStringLiteral("COM 5"));
    QVERIFY(!again.findChild<QPushButton *>(QStringLiteral("comReset"))->isHidden());
    QVERIFY(again.findChild<QPushButton *>(QStringLiteral("comPortabfrage"))->isHidden());
    QVERIFY(desktop2->messages.isEmpty());
    // Reset forgets it for the start after that.
    resetPort(again.context());
    QVERIFY(!again.port().isOpen());
    FrmTaliskor third(englishTexts(), std::make_unique<QtSerialPort>(dir.path()), std::make_unique<FakeDesktop>(),
                      dir.path());
    QVERIFY(!third.state().PortOffen);
    QCOMPARE(third.findChild<QComboBox *>(QStringLiteral("Combo1"))->currentText(), QStringLiteral("Select Com Port"));
}

// Reset, then whatever the user does before Quit: Quit writes the choice
// made since the reset, or no port. Everything through the window.
void TestPortOps::quitAfterReset_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QStringList>("steps"); // controls clicked after Reset
    QTest::addColumn<QList<int>>("openable");
    QTest::addColumn<QByteArray>("fileAfter");
    for (bool german : {false, true}) {
        const char *ed = german ? "de" : "en";
        QTest::addRow("%s reset, quit", ed) << german << QStringList{} << QList<int>{5} << QByteArray("\"0,0,\"\r\n");
        QTest::addRow("%s reset, search, quit", ed)
            << german << QStringList{"comPortabfrage"} << QList<int>{5, 7} << QByteArray("\"0,0,\"\r\n");
        QTest::addRow("%s reset, search, use, quit", ed)
            << german << QStringList{"comPortabfrage", "comPortöffnen"} << QList<int>{5, 7}
            << QByteArray("\"2,5,\"\r\n");
        // The remembered entry is still selected: using it chooses it again.
        QTest::addRow("%s reset, use, quit", ed)
            << german << QStringList{"comPortöffnen"} << QList<int>{2} << QByteArray("\"4,2,\"\r\n");
        // A use whose open fails is a choice all the same, as it is remembered at once.
        QTest::addRow("%s reset, use fails, quit", ed)
            << german << QStringList{"comPortöffnen"} << QList<int>{9} << QByteArray("\"4,2,\"\r\n");
    }
}

void TestPortOps::quitAfterReset()
{
    QFETCH(bool, german);
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, openable);
    QFETCH(QByteArray, fileAfter);
    TestWindow tw(editionTexts(german), "\"4,2,\"\r\n");
    QVERIFY(tw.state().PortOffen);
    QVERIFY(tw.click(QStringLiteral("comReset")));
    QCOMPARE(portFile(tw), QByteArray("\"0,0,\"\r\n"));
    tw.port->openablePorts = openable;
    for (const QString &control : steps)
        QVERIFY(tw.click(control));
    QVERIFY(typeShortcut(tw.window.get(), Qt::Key_Q, Qt::ControlModifier));
    QCOMPARE(tw.desktop->endProgramCalls, 1);
    QCOMPARE(portFile(tw), fileAfter);
}

// Started without a remembered port: a use that opens the port offers Reset,
// and Reset lets the user choose again in the same run.
void TestPortOps::useOffersReset_data()
{
    QTest::addColumn<bool>("german");
    QTest::newRow("en") << false;
    QTest::newRow("de") << true;
}

void TestPortOps::useOffersReset()
{
    QFETCH(bool, german);
    TestWindow tw(editionTexts(german));
    tw.port->openablePorts = {3, 6};
    QVERIFY(!tw.shown(QStringLiteral("comReset")));
    QVERIFY(tw.click(QStringLiteral("comPortabfrage")));
    QVERIFY(tw.click(QStringLiteral("comPortöffnen")));
    QVERIFY(tw.port->isOpen());
    QCOMPARE(tw.port->commPort(), 3);
    QVERIFY(tw.shown(QStringLiteral("comReset")));
    // Reset closes it; another port can then be chosen without a restart.
    QVERIFY(tw.click(QStringLiteral("comReset")));
    QVERIFY(!tw.port->isOpen());
    tw.port->openablePorts = {6};
    QVERIFY(tw.click(QStringLiteral("comPortabfrage")));
    QVERIFY(tw.click(QStringLiteral("comPortöffnen")));
    QVERIFY(tw.state().PortOffen);
    QCOMPARE(tw.port->openedPorts, (QList<int>{3, 6}));
    QCOMPARE(tw.desktop->messageTexts(), QStringList{}); // never "One Com Port is open"
    QCOMPARE(portFile(tw), QByteArray("\"1,6,\"\r\n"));
}

// A remembered port that fails at start-up leaves search and use on offer;
// using the port once it is there needs no restart and no deleting of Com.TXT.
void TestPortOps::failedRememberedPortCanBeUsedAgain_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QList<bool>>("startOpens"); // the start-up's two attempts
    for (bool german : {false, true}) {
        const char *ed = german ? "de" : "en";
        QTest::addRow("%s both attempts fail", ed) << german << QList<bool>{false, false};
        // The second attempt opened it, yet it is not in use: use takes it over.
        QTest::addRow("%s second attempt opens", ed) << german << QList<bool>{false, true};
    }
}

void TestPortOps::failedRememberedPortCanBeUsedAgain()
{
    QFETCH(bool, german);
    QFETCH(QList<bool>, startOpens);
    const Texts &t = editionTexts(german);
    TestWindow tw(t, "\"3,2,\"\r\n", [&](FakeSerialPort &p) { p.openResults = startOpens; });
    QCOMPARE(tw.desktop->messageTexts(), QStringList{t.msgNoComPortPresent});
    QVERIFY(!tw.state().PortOffen);
    QVERIFY(tw.shown(QStringLiteral("comPortabfrage")));
    QVERIFY(tw.shown(QStringLiteral("comPortöffnen")));
    QVERIFY(!tw.shown(QStringLiteral("comReset")));

    // The interface is plugged in; the remembered entry is still selected.
    QVERIFY(tw.click(QStringLiteral("comPortöffnen")));
    QCOMPARE(tw.desktop->messageTexts(), QStringList{t.msgNoComPortPresent});
    QVERIFY(tw.state().PortOffen);
    QVERIFY(tw.port->isOpen());
    QCOMPARE(tw.port->commPort(), 2);
    QVERIFY(tw.shown(QStringLiteral("comReset")));
    QCOMPARE(portFile(tw), QByteArray("\"3,2,\"\r\n"));
    // And it works: a single read goes out.
    tw.find<QLineEdit>(QStringLiteral("TxtCV"))->setText(QStringLiteral("29"));
    QVERIFY(tw.click(QStringLiteral("cmdLesenEinzel")));
    QVERIFY(tw.port->written.endsWith(QByteArray::fromHex("8c1d0091")));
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
    TestWindow tw(t, startFile);
    tw.port->openablePorts = {2};
    if (startFile.isNull()) {
        QVERIFY(tw.click(QStringLiteral("comPortabfrage")));
        QVERIFY(tw.click(QStringLiteral("comPortöffnen")));
    }
    QVERIFY(tw.state().PortOffen);
    const QByteArray fileBefore = portFile(tw);

    tw.port->vanish();
    QCOMPARE(tw.desktop->messageTexts(), QStringList{t.msgDeviceLost});
    QVERIFY(!tw.state().PortOffen);
    QVERIFY(tw.shown(QStringLiteral("comPortabfrage")));
    QVERIFY(tw.shown(QStringLiteral("comPortöffnen")));

    QVERIFY(tw.click(QStringLiteral("comPortöffnen")));
    QCOMPARE(tw.desktop->messageTexts(), QStringList{t.msgDeviceLost});
    QVERIFY(tw.state().PortOffen);
    QVERIFY(tw.port->isOpen());
    QVERIFY(tw.shown(QStringLiteral("comReset")));
    QCOMPARE(portFile(tw), fileBefore); // the same choice, not forgotten
}

QUENROW_TEST_MAIN(TestPortOps)
#include "tst_portops.moc"
