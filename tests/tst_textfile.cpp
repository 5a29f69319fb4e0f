#include "tests/support/locofixtures.h"
#include "tests/support/enginerig.h"

#include "platform/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A save file whose device takes failAfter bytes and then fails, as a full
// disk or a pulled stick would.
class FailingSaveFile : public QSaveFile
{
public:
    FailingSaveFile(const QString &name, qint64 failAfter) : QSaveFile(name), m_failAfter(failAfter) { }
    qint64 written = 0;

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        const qint64 room = m_failAfter - written;
        if (len <= room) {
            const qint64 n = QSaveFile::writeData(data, len);
            written += qMax<qint64>(0, n);
            return n;
        }
        if (room > 0)
            written += qMax<qint64>(0, QSaveFile::writeData(data, room));
        setErrorString(QStringLiteral("device full"));
        return -1;
    }

private:
    qint64 m_failAfter;
};

// A save file whose device takes at most `chunk` bytes a call, as pipes and
// some file systems do: short writes that are no error.
class ChunkedSaveFile : public QSaveFile
{
public:
    ChunkedSaveFile(const QString &name, qint64 chunk) : QSaveFile(name), m_chunk(chunk) { }
    int calls = 0;

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        ++calls;
        return QSaveFile::writeData(data, qMin(len, m_chunk));
    }

private:
    qint64 m_chunk;
};

} // namespace

class TestTextFile : public QObject
{
    Q_OBJECT
private slots:
    void splitLines_data();
    void splitLines();
    void cp1252RoundTripsEveryByte();
    void cp1252Characters_data();
    void cp1252Characters();
    void saveFailsMidway_data();
    void saveFailsMidway();
    void saveContinuesShortWrites();
    void commitFails_data();
    void commitFails();
};

void TestTextFile::splitLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::newRow("empty") << QByteArray() << QList<QByteArray>{};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QList<QByteArray>{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QList<QByteArray>{"a", "b"};
    QTest::newRow("lone LF in a CR LF text stays") << QByteArray("a\nb\r\nc\r\n") << QList<QByteArray>{"a\nb", "c"};
    QTest::newRow("LF only: Linux lines") << QByteArray("a\nb\n") << QList<QByteArray>{"a", "b"};
    QTest::newRow("LF only, no end, an empty line") << QByteArray("a\n\nb") << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("LF and lone CR, no CR LF") << QByteArray("a\rb\nc") << QList<QByteArray>{"a", "b", "c"};
    QTest::newRow("no end") << QByteArray("a\r\nb") << QList<QByteArray>{"a", "b"};
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n") << QList<QByteArray>{"", ""};
    QTest::newRow("LF CR, no CR LF") << QByteArray("a\n\rb") << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("LF CR beside a CR LF") << QByteArray("a\n\rb\r\n") << QList<QByteArray>{"a\n", "b"};
}

void TestTextFile::splitLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, lines);
    QCOMPARE(TextFile::splitLines(bytes), lines);
}

void TestTextFile::cp1252RoundTripsEveryByte()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = TextFile::fromCp1252(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(TextFile::firstUnencodable(text), qsizetype(-1));
    QCOMPARE(TextFile::toCp1252(text), all);
}

void TestTextFile::cp1252Characters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("umlauts") << QByteArray("\xe4\xf6\xfc\xdf\xc4") << QStringLiteral("äöüßÄ");
    QTest::newRow("euro and quotes") << QByteArray("\x80\x84\x93") << QStringLiteral("€„“");
    // 0x80 to 0x9F one by one, as the code page defines them; the five
    // bytes it leaves undefined keep their C1 control.
    QTest::newRow("single quotation marks") << QByteArray("\x91\x92") << QStringLiteral("‘’");
    QTest::newRow("double quotation marks") << QByteArray("\x93\x94") << QStringLiteral("“”");
    QTest::newRow("0x80 to 0x87") << QByteArray("\x80\x81\x82\x83\x84\x85\x86\x87")
                                  << QStringLiteral("€\u0081‚ƒ„…†‡");
    QTest::newRow("0x88 to 0x8F") << QByteArray("\x88\x89\x8a\x8b\x8c\x8d\x8e\x8f")
                                  << QStringLiteral("ˆ‰Š‹Œ\u008dŽ\u008f");
    QTest::newRow("0x90 to 0x97") << QByteArray("\x90\x91\x92\x93\x94\x95\x96\x97")
                                  << QStringLiteral("\u0090‘’“”•–—");
    QTest::newRow("0x98 to 0x9F") << QByteArray("\x98\x99\x9a\x9b\x9c\x9d\x9e\x9f")
                                  << QStringLiteral("˜™š›œ\u009džŸ");
    QTest::newRow("0xA0 to 0xFF are Latin-1") << QByteArray("\xa0\xa9\xbf\xd7\xf7\xff")
                                              << QStringLiteral("\u00a0©¿×÷ÿ");
}

void TestTextFile::cp1252Characters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextFile::fromCp1252(bytes), text);
    QCOMPARE(TextFile::toCp1252(text), bytes);
    QCOMPARE(TextFile::firstUnencodable(QStringLiteral("ab\u0141c")), qsizetype(2)); // Ł is not in the code page
}

void TestTextFile::saveFailsMidway_data()
{
    QTest::addColumn<qint64>("failAfter");
    QTest::newRow("at once") << qint64(0);
    QTest::newRow("after the header") << qint64(40);
    QTest::newRow("one byte short") << qint64(-1); // file size - 1
}

void TestTextFile::saveFailsMidway()
{
    QFETCH(qint64, failAfter);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("loco.txt"));
    const QByteArray old = readBytes(locoFixture(QStringLiteral("worked_example_de.txt")));
    QVERIFY(writeBytes(path, old));

    const QByteArray bytes = readBytes(locoFixture(QStringLiteral("commas.txt")));
    if (failAfter < 0)
        failAfter = bytes.size() - 1;
    FailingSaveFile file(path, failAfter);
    QCOMPARE(TextFile::writeAtomically(file, bytes), QStringLiteral("device full"));
    QCOMPARE(file.written, failAfter); // it really got that far
    QCOMPARE(readBytes(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"loco.txt"});

    // The same file saves fine through a working device.
    QSaveFile good(path);
    QCOMPARE(TextFile::writeAtomically(good, bytes), QString());
    QCOMPARE(readBytes(path), bytes);
}

void TestTextFile::saveContinuesShortWrites()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("loco.txt"));
    QVERIFY(writeBytes(path, "old"));
    const QByteArray bytes = readBytes(locoFixture(QStringLiteral("commas.txt")));
    ChunkedSaveFile file(path, 10);
    QCOMPARE(TextFile::writeAtomically(file, bytes), QString());
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(file.calls, int((bytes.size() + 9) / 10));
}

// The last step, putting the new file in place, fails: the failure is
// reported, nothing else is put in place and no temporary file is left.
// Either the step itself says so, or the real step meets a rename that the
// file system refuses (a folder has taken the file's name meanwhile).
void TestTextFile::commitFails_data()
{
    QTest::addColumn<bool>("fileBefore");
    QTest::addColumn<bool>("renameRefused");
    QTest::newRow("replacing a file") << true << false;
    QTest::newRow("new file") << false << false;
    QTest::newRow("rename refused") << false << true;
}

void TestTextFile::commitFails()
{
    QFETCH(bool, fileBefore);
    QFETCH(bool, renameRefused);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("loco.txt"));
    const QByteArray old = readBytes(locoFixture(QStringLiteral("worked_example_de.txt")));
    if (fileBefore)
        QVERIFY(writeBytes(path, old));
    const QByteArray bytes = readBytes(locoFixture(QStringLiteral("commas.txt")));
    int commits = 0;
    QSaveFile file(path);
    const QString reason = TextFile::writeAtomically(file, bytes, [&](QSaveFile &f) {
        ++commits;
        if (renameRefused) {
            QDir(dir.path()).mkpath(QStringLiteral("loco.txt/inside"));
            return TextFile::commitSaveFile(f);
        }
        f.cancelWriting();
        f.commit(); // drops the temporary file
        return QStringLiteral("rename refused");
    });
    QCOMPARE(commits, 1);
    if (renameRefused)
        QVERIFY2(!reason.isEmpty() && reason != QLatin1String("Unknown error"), qPrintable(reason));
    else
        QCOMPARE(reason, QStringLiteral("rename refused"));
    if (renameRefused)
        QVERIFY(QFileInfo(path).isDir());
    else if (fileBefore)
        QCOMPARE(readBytes(path), old);
    else
        QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), fileBefore ? QStringList{"loco.txt"} : QStringList{});
}

QUENROW_ENGINE_TEST_MAIN(TestTextFile)
#include "tst_textfile.moc"
