#include "tests/support/pty.h"
#include "tests/support/testsupport.h"

#include "link/portops.h"
#include "link/qtserialport.h"

#include <QComboBox>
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
    // Use shows and hides nothing.
    QVERIFY(shown(tw, "comPortabfrage"));
    QVERIFY(shown(tw, "comPortöffnen"));
    QVERIFY(!shown(tw, "comReset"));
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
    // A quit after a reset writes back what is still in memory.
    quitProgram(tw.ctx());
    QCOMPARE(portFile(tw), QByteArray("\"4,2,\"\r\n"));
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
    // Open, but no reset button in this run.
    QVERIFY(tw.state().PortOffen);
    QVERIFY(shown(tw, "comPortabfrage") && shown(tw, "comPortöffnen") && !shown(tw, "comReset"));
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

QUENROW_TEST_MAIN(TestPortOps)
#include "tst_portops.moc"
