// A first run as a new user makes it: the starter loco files, loco files
// written on Linux, saving into a folder the user cannot write to, write all
// leaving the read-only CVs alone, prompts cancelled on purpose, one entry per
// adapter and keys that type nothing; through the window, in both editions.
#include "tests/support/filesizelimit.h"
#include "tests/support/input.h"
#include "tests/support/locofixtures.h"
#include "tests/support/testsupport.h"

#include "app/cvgrid.h"
#include "app/helpdocs.h"
#include "link/portsession.h"
#include "link/portpaths.h"
#include "platform/textfile.h"
#include "platform/widgets/qtdesktop.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <sys/stat.h>

namespace {

const QByteArray portOne("\"1,1,\"\r\n");

// A shown, active window whose fake port plays the interface: a read of CV n
// answers n + 100, writes are echoed.
struct Rig
{
    explicit Rig(bool german) : tw(editionTexts(german), portOne), t(editionTexts(german))
    {
        tw.port->setRThreshold(1);
        tw.port->answerGroup = [](const QByteArray &g) {
            const int command = uchar(g[0]);
            if (command < 0x8C || command > 0x8F)
                return g;
            const int value = (uchar(g[1]) + 100) & 0xFF;
            QByteArray a = g;
            a[2] = char(value);
            a[3] = char(command ^ uchar(g[1]) ^ value);
            return a;
        };
        ready = showAndActivate(tw);
    }
    bool click(const QString &name) { return tw.click(name); }
    bool load(const QString &path)
    {
        tw.desktop->openAnswers << path;
        return click(QStringLiteral("cmdDateiLaden"));
    }
    // File > File save by the menus' access keys, as a person presses them.
    void save(const QString &path)
    {
        tw.desktop->saveAnswers << path;
        QVERIFY(saveByAccessKeys(tw.window.get(), t));
    }
    QStringList values(int rows) { return tw.table().values().mid(1, rows); }

    TestWindow tw;
    const Texts &t;
    bool ready = false;
};

QString starter(bool german)
{
    return QStringLiteral(QUENROW_BUILD_DIR "/share/quenrow/examples/")
           + (german ? QStringLiteral("Neuer-Decoder.TXT") : QStringLiteral("new-decoder.TXT"));
}

// The frames of a transmission after its preamble, one hex group each.
QStringList frames(const QByteArray &written)
{
    QStringList groups;
    for (qsizetype at = 4; at + 4 <= written.size(); at += 4)
        groups << QString::fromLatin1(written.mid(at, 4).toHex(' ').toUpper());
    return groups;
}

// A file on a disk that fills after `room` bytes.
class FillingFile : public QFile
{
public:
    FillingFile(const QString &path, qint64 room) : QFile(path), m_room(room) { }

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        const qint64 n = qMin(len, m_room);
        if (n <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_room -= n;
        return QFile::writeData(data, n);
    }

private:
    qint64 m_room;
};

} // namespace

class TestFirstRun : public QObject
{
    Q_OBJECT
private slots:
    void starterFiles_data() { addEditions(); }
    void starterFiles();
    void speedCurveStarter_data() { addEditions(); }
    void speedCurveStarter();
    void starterFolderBesideTheProgram();
    void openDialogOffersTheStarters();
    void linuxFile_data() { addEditions(); }
    void linuxFile();
    void writeAllLeavesOutCv7And8_data() { addEditions(); }
    void writeAllLeavesOutCv7And8();
    void cancelledPromptsAreQuiet_data();
    void cancelledPromptsAreQuiet();
    void saveInAFolderTheUserCannotWrite_data();
    void saveInAFolderTheUserCannotWrite();
    void oneDeviceOneEntry();
    void metaKeysTypeNothingTheFilterRefuses_data() { addEditions(); }
    void metaKeysTypeNothingTheFilterRefuses();
};

// Each starter file loads with no message; read all fills its empty values.
void TestFirstRun::starterFiles()
{
    QFETCH(bool, german);
    Rig rig(german);
    QVERIFY(rig.ready);
    QVERIFY(rig.load(starter(german)));
    QCOMPARE(rig.tw.desktop->messageTexts(), QStringList{});
    const CvTable &s = rig.tw.table();
    QCOMPARE(s.zeilenzahl(), 13);
    QStringList cvs;
    for (int r = 1; r <= 12; ++r)
        cvs << s.cv(r);
    QCOMPARE(cvs, (QStringList{"7", "8", "29", "1", "17", "18", "19", "2", "3", "4", "5", "6"}));
    QCOMPARE(s.values().mid(1, 12), QStringList(12, QString()));
    QCOMPARE(s.range(4), QStringLiteral("1-127"));
    QCOMPARE(s.lokName(), german ? QStringLiteral("Neuer Decoder") : QStringLiteral("New decoder"));
    if (german)
        QCOMPARE(s.description(5), QStringLiteral("Lange Adresse, höherwertiges Byte"));
    QVERIFY(rig.click(QStringLiteral("cmdLesenAlle")));
    QCOMPARE(rig.values(12), (QStringList{"107", "108", "129", "101", "117", "118", "119", "102", "103", "104",
                                          "105", "106"}));
    QCOMPARE(rig.tw.desktop->messageTexts(), QStringList{});
}

// The speed curve starter loads with no message, every row with its value,
// and write all sends them all.
void TestFirstRun::speedCurveStarter()
{
    QFETCH(bool, german);
    Rig rig(german);
    QVERIFY(rig.ready);
    QVERIFY(rig.load(QStringLiteral(QUENROW_BUILD_DIR "/share/quenrow/examples/")
                     + (german ? QStringLiteral("Geschwindigkeitskennlinie.TXT") : QStringLiteral("speed-curve.TXT"))));
    QCOMPARE(rig.tw.desktop->messageTexts(), QStringList{});
    const CvTable &s = rig.tw.table();
    QCOMPARE(s.zeilenzahl(), 36);
    QStringList cvs;
    for (int r = 1; r <= 35; ++r)
        cvs << s.cv(r);
    QCOMPARE(cvs, (QStringList{"29", "25", "2", "6", "5", "66", "67", "68", "69", "70", "71", "72",
                               "73", "74", "75", "76", "77", "78", "79", "80", "81", "82", "83", "84",
                               "85", "86", "87", "88", "89", "90", "91", "92", "93", "94", "95"}));
    // A gently rising table from 6 to 230; CV 29 with bit 4 set.
    QCOMPARE(rig.values(35), (QStringList{"22", "0", "6", "100", "230", "128", "6", "8", "12", "16", "21", "27",
                                          "33", "40", "47", "54", "62", "70", "78", "87", "95", "104", "114",
                                          "123", "133", "143", "153", "164", "174", "185", "196", "207", "218",
                                          "230", "128"}));
    QCOMPARE(s.lokName(), german ? QStringLiteral("Geschwindigkeitskennlinie") : QStringLiteral("Speed curve"));
    QCOMPARE(s.description(5), german ? QStringLiteral("Höchstgeschwindigkeit: Fahrstufe 28 der Dreipunkt-Kennlinie")
                                      : QStringLiteral("Top voltage: speed step 28 of the three-point curve"));
    QCOMPARE(s.description(34), german ? QStringLiteral("Geschwindigkeitstabelle: Fahrstufe 28")
                                       : QStringLiteral("Speed table: speed step 28"));
    for (int r = 1; r <= 35; ++r)
        QCOMPARE(s.range(r), QStringLiteral("0-255"));
    QVERIFY(rig.click(QStringLiteral("cmdSchreibenAlle")));
    QCOMPARE(rig.tw.desktop->messageTexts(), QStringList{});
    const QStringList sent = frames(rig.tw.port->written);
    QCOMPARE(sent.size(), 35);
    QVERIFY(sent.contains(QStringLiteral("88 1D 16 83")));
}

// Installed, the starters lie in the prefix's share; in the build, beside the program folders.
void TestFirstRun::starterFolderBesideTheProgram()
{
    QTemporaryDir root;
    const QDir r(root.path());
    QVERIFY(r.mkpath(QStringLiteral("usr/lib/quenrow/Quenrow-V1.5")));
    QCOMPARE(starterFolder(r.filePath(QStringLiteral("usr/lib/quenrow/Quenrow-V1.5"))), QString());
    QVERIFY(r.mkpath(QStringLiteral("usr/share/quenrow/examples")));
    QCOMPARE(starterFolder(r.filePath(QStringLiteral("usr/lib/quenrow/Quenrow-V1.5"))),
             r.filePath(QStringLiteral("usr/share/quenrow/examples")));
    QVERIFY(r.mkpath(QStringLiteral("build/Quenrow-V1.5_USA")));
    QVERIFY(r.mkpath(QStringLiteral("build/share/quenrow/examples")));
    QCOMPARE(starterFolder(r.filePath(QStringLiteral("build/Quenrow-V1.5_USA"))),
             r.filePath(QStringLiteral("build/share/quenrow/examples")));
}

// The open dialog's side bar shows the starter folder.
void TestFirstRun::openDialogOffersTheStarters()
{
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QtDesktop desktop(&owner);
    const QString folder = QFileInfo(starter(false)).absolutePath();
    desktop.setPlaces({folder});
    QList<QUrl> shown;
    QTimer::singleShot(0, &owner, [&shown] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            shown = dialog->sidebarUrls();
            dialog->reject();
        }
    });
    QCOMPARE(desktop.openFileName(QStringLiteral("Text (*.TXT)|*.TXT")), std::nullopt);
    QVERIFY2(shown.contains(QUrl::fromLocalFile(folder)), qPrintable(folder));
}

// A loco file whose lines end in LF alone, as any Linux editor writes it,
// loads as rows and saves with CR LF.
void TestFirstRun::linuxFile()
{
    QFETCH(bool, german);
    Rig rig(german);
    QVERIFY(rig.ready);
    const QString linuxFile = rig.tw.path(QStringLiteral("linux.txt"));
    QVERIFY(writeBytes(linuxFile, "\"CV,Value,Range,Description,Lok 7\n3,17,0-255,Acceleration\n29,6,0-255,Config\n\"\n"));
    QVERIFY(rig.load(linuxFile));
    QCOMPARE(rig.tw.desktop->messageTexts(), QStringList{});
    QCOMPARE(rig.tw.table().zeilenzahl(), 3);
    QCOMPARE(rig.values(2), (QStringList{"17", "6"}));
    const QString saved = rig.tw.path(QStringLiteral("saved.txt"));
    rig.save(saved);
    const QByteArray header = german ? "\"CV,Wert,Range,Beschreibung,Lok 7\r\n" : "\"CV,Value,Range,Description,Lok 7\r\n";
    QCOMPARE(readBytes(saved), header + "3,17,0-255,Acceleration\r\n29,6,0-255,Config\r\n\"\r\n");
}

// CV 7 and 8 are read-only, and a write to CV 8 resets many decoders: write
// all sends no frame for them, their rows keep their mark and say why; read
// all reads them; write single writes CV 8 on purpose.
void TestFirstRun::writeAllLeavesOutCv7And8()
{
    QFETCH(bool, german);
    Rig rig(german);
    QVERIFY(rig.ready);
    const QString loco = rig.tw.path(QStringLiteral("values.txt"));
    QVERIFY(writeBytes(loco, "\"CV,Value,Range,Description\r\n7,42,,\r\n8,13,,\r\n29,6,,\r\n1,3,,\r\n\"\r\n"));
    QVERIFY(rig.load(loco));
    QVERIFY(rig.click(QStringLiteral("cmdSchreibenAlle")));
    // From the last row up, without CV 8 and CV 7.
    QCOMPARE(frames(rig.tw.port->written), (QStringList{"88 01 03 8A", "88 1D 06 93"}));
    QCOMPARE(rig.tw.desktop->messageTexts(), QStringList{});
    const ValueMarks &marks = rig.tw.table().marks();
    QCOMPARE(marks.valueMark(1), ValueMark::FromFile);
    QCOMPARE(marks.valueMark(2), ValueMark::FromFile);
    QCOMPARE(marks.valueMark(3), ValueMark::Written);
    const QString notWritten = german
        ? QStringLiteral("Nicht mit „Schreiben aller CV“ geschrieben: CV 7 und CV 8 können nur gelesen werden, und "
                         "der Wert 8 in CV 8 setzt viele Decoder auf die Werkseinstellungen zurück. "
                         "Mit „Schreiben Einer CV“ schreiben Sie sie bewusst.")
        : QStringLiteral("Not written by write all: CV 7 and CV 8 are read-only, and writing 8 to CV 8 resets many "
                         "decoders to factory settings. Write single CV writes them on purpose.");
    // What the value means leads: the maker's ID, and CV 29's settings.
    const QString cv8 = german ? QStringLiteral("Herstellerkennung 13: Public-domain and DIY (nur lesbar; der Wert 8 in "
                                                "dieser CV setzt viele Decoder auf die Werkseinstellungen zurück)")
                               : QStringLiteral("Manufacturer ID 13: Public-domain and DIY (read only; writing 8 to this "
                                                "CV resets many decoders to factory settings)");
    const QString cv29 = german ? QStringLiteral("kurze Adresse; 28/128 Fahrstufen; Analogbetrieb erlaubt\n"
                                                 "In den Decoder geschrieben: 6")
                                : QStringLiteral("short address; 28/128 speed steps; analog allowed\n"
                                                 "Written to the decoder: 6");
    CvGridModel *model = rig.tw.window->gridModel();
    QCOMPARE(model->data(model->index(1, 1), Qt::ToolTipRole).toString(),
             cv8 + '\n' + rig.t.markFromFile + '\n' + notWritten);
    QCOMPARE(model->data(model->index(2, 1), Qt::ToolTipRole).toString(), cv29);

    rig.tw.port->written.clear();
    QVERIFY(rig.click(QStringLiteral("cmdLesenAlle")));
    QCOMPARE(frames(rig.tw.port->written), (QStringList{"8C 07 00 8B", "8C 08 00 84", "8C 1D 00 91", "8C 01 00 8D"}));
    QCOMPARE(rig.values(4), (QStringList{"107", "108", "129", "101"}));
    // Read, the row's tooltip says what was read, not why it was left out.
    QVERIFY(!model->data(model->index(1, 1), Qt::ToolTipRole).toString().contains(notWritten));

    rig.tw.port->written.clear();
    rig.tw.find<QLineEdit>(QStringLiteral("TxtCV"))->setText(QStringLiteral("8"));
    rig.tw.find<QLineEdit>(QStringLiteral("TxtWert"))->setText(QStringLiteral("8"));
    QVERIFY(rig.click(QStringLiteral("cmdSchreibenEEinzeln")));
    QCOMPARE(frames(rig.tw.port->written), QStringList{"88 08 08 88"});
}

// Right after start-up, read all or write all, and Cancel in every file
// prompt: nothing is sent, and nothing more is said.
void TestFirstRun::cancelledPromptsAreQuiet_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("write");
    for (bool german : {false, true}) {
        QTest::addRow("%s read all", german ? "de" : "en") << german << false;
        QTest::addRow("%s write all", german ? "de" : "en") << german << true;
    }
}

void TestFirstRun::cancelledPromptsAreQuiet()
{
    QFETCH(bool, german);
    QFETCH(bool, write);
    Rig rig(german);
    QVERIFY(rig.ready);
    QVERIFY(rig.click(write ? QStringLiteral("cmdSchreibenAlle") : QStringLiteral("cmdLesenAlle")));
    // Read all says "Load file first !" before each of its two prompts; write all says nothing.
    QCOMPARE(rig.tw.desktop->messageTexts(), write ? QStringList{} : QStringList(2, rig.t.msgLoadFileFirst));
    QCOMPARE(rig.tw.desktop->openDialogs, write ? 1 : 2);
    QCOMPARE(rig.tw.port->written, QByteArray());
}

// The folder takes no new file, the file itself may be written: it is
// rewritten in place, after a complete copy of the new content went to the
// user's own folder. If the rewrite fails part-way, the message names the
// copy; if even the copy cannot be written, the file stays as it was.
void TestFirstRun::saveInAFolderTheUserCannotWrite_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("fault");
    for (bool german : {false, true}) {
        const char *e = german ? "de" : "en";
        QTest::addRow("%s rewritten", e) << german << "none";
        QTest::addRow("%s the rewrite fails part-way", e) << german << "disk full";
        QTest::addRow("%s the copy cannot be written", e) << german << "size limit";
        QTest::addRow("%s the file cannot be opened", e) << german << "not opened";
    }
}

void TestFirstRun::saveInAFolderTheUserCannotWrite()
{
    QFETCH(bool, german);
    QFETCH(QString, fault);
    Rig rig(german);
    QVERIFY(rig.ready);
    QVERIFY(rig.load(locoFixture(QStringLiteral("worked_example.txt"))));
    const QString lockedFolder = rig.tw.path(QStringLiteral("club"));
    QVERIFY(QDir().mkpath(lockedFolder));
    rig.tw.desktop->readOnlyFolders << lockedFolder;
    rig.tw.desktop->configFolder = rig.tw.path(QStringLiteral("config"));
    const QString target = QDir(lockedFolder).filePath(QStringLiteral("BR50.TXT"));
    const QByteArray old = "\"CV,Value,Range,Description,Old\r\n1,9,0-255,x\r\n\"\r\n";
    QVERIFY(writeBytes(target, old));
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &before), 0);
    const QByteArray fresh = readBytes(locoFixture(QStringLiteral("worked_example.txt")))
                                 .replace("\"CV,Value,Range,Description", german ? "\"CV,Wert,Range,Beschreibung"
                                                                                   : "\"CV,Value,Range,Description");
    const QString copy = rig.tw.path(QStringLiteral("config/quenrow/%1/copies/BR50.TXT").arg(rig.t.programName));
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (fault == QLatin1String("size limit"))
            limit = std::make_unique<FileSizeLimit>(10);
        if (fault == QLatin1String("disk full"))
            rig.tw.desktop->rewriteFile = [](const QString &path) { return std::make_unique<FillingFile>(path, 40); };
        if (fault == QLatin1String("not opened")) // as a file of someone else's would
            rig.tw.desktop->rewriteFile = [](const QString &) { return std::make_unique<QFile>(QStringLiteral("/")); };
        rig.save(target);
    }
    const QString shownTarget = QDir::toNativeSeparators(target);
    if (fault == QLatin1String("none")) {
        QCOMPARE(rig.tw.desktop->messageTexts(), QStringList{});
        QCOMPARE(readBytes(target), fresh);
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino); // the same file, rewritten
        QVERIFY(!QFile::exists(copy));         // its copy is not needed any more
    } else if (fault == QLatin1String("disk full")) {
        QCOMPARE(rig.tw.desktop->messages.size(), 1);
        const QString text = rig.tw.desktop->messages[0].text;
        QVERIFY2(text.startsWith(rig.t.msgSaveFailedCopyKept.section(QLatin1String("%1"), 0, 0) + shownTarget),
                 qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(copy)), qPrintable(text));
        QCOMPARE(readBytes(copy), fresh); // nothing lost
        QCOMPARE(readBytes(target), fresh.left(40));
    } else {
        // The file untouched, and said so: no copy to look for.
        QCOMPARE(rig.tw.desktop->messages.size(), 1);
        const QString text = rig.tw.desktop->messages[0].text;
        QVERIFY2(text.startsWith(rig.t.msgSaveFailed.section(QLatin1String("%1"), 0, 0) + shownTarget), qPrintable(text));
        QVERIFY2(text.endsWith(rig.t.msgSaveFailed.section(QLatin1String("%2"), 1)), qPrintable(text));
        QCOMPARE(readBytes(target), old);
        QVERIFY(!QFile::exists(copy));
    }
}

// An adapter that a COMn entry names and that the system numbers too shows
// once in the search, under the entry's number.
void TestFirstRun::oneDeviceOneEntry()
{
    QTemporaryDir folder;
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), QDir(folder.path()).filePath(QStringLiteral("COM3"))));
    const QStringList system = {QStringLiteral("/dev/zero"), QStringLiteral("/dev/null")};
    QCOMPARE(PortPaths::listedNumber(folder.path(), 1, system), 3); // the system's first: the link's device
    QCOMPARE(PortPaths::listedNumber(folder.path(), 2, system), 2);
    QCOMPARE(PortPaths::listedNumber(folder.path(), 3, system), 3);
    QCOMPARE(PortPaths::listedNumber(folder.path(), 4, system), 4); // names nothing

    for (bool german : {false, true}) {
        TestWindow tw(editionTexts(german));
        tw.port->openablePorts = {1, 2, 3};
        tw.port->listedAs = {{1, 3}};
        QVERIFY(showAndActivate(tw));
        QVERIFY(tw.click(QStringLiteral("comPortabfrage")));
        auto *list = tw.find<QComboBox>(QStringLiteral("Combo1"));
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries << list->itemText(i);
        QCOMPARE(entries, (QStringList{"COM 2", "COM 3"}));
        QCOMPARE(tw.session().PortAnzahl(), 2);
    }
}

// Meta with a letter types the letter in a line edit, so the key filter
// judges it; Ctrl with a letter types nothing and stays a command.
void TestFirstRun::metaKeysTypeNothingTheFilterRefuses()
{
    QFETCH(bool, german);
    TestWindow tw(editionTexts(german));
    QVERIFY(showAndActivate(tw));
    QVERIFY(tw.click(QStringLiteral("TxtCV")));
    auto *cv = tw.find<QLineEdit>(QStringLiteral("TxtCV"));
    QTest::keyClick(tw.window->windowHandle(), Qt::Key_1);
    QTest::keyClick(tw.window->windowHandle(), Qt::Key_2);
    QTest::keyClick(tw.window->windowHandle(), Qt::Key_A, Qt::MetaModifier);
    QTest::keyClick(tw.window->windowHandle(), Qt::Key_A, Qt::MetaModifier | Qt::ShiftModifier);
    QCOMPARE(cv->text(), QStringLiteral("12"));
    QTest::keyClick(tw.window->windowHandle(), Qt::Key_A, Qt::ControlModifier); // select all
    QTest::keyClick(tw.window->windowHandle(), Qt::Key_3);
    QCOMPARE(cv->text(), QStringLiteral("3"));
}

QUENROW_TEST_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
