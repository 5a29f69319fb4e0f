#include "tests/support/locofixtures.h"
#include "tests/support/testsupport.h"

#include "platform/textfile.h"

#include <QDir>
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

QUENROW_TEST_MAIN(TestTextFile)
#include "tst_textfile.moc"
