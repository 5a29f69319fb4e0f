#include "tests/support/testsupport.h"

#include "platform/textfile.h"

class TestTextFile : public QObject
{
    Q_OBJECT
private slots:
    void splitLines_data();
    void splitLines();
    void cp1252RoundTripsEveryByte();
    void cp1252Characters_data();
    void cp1252Characters();
};

void TestTextFile::splitLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::newRow("empty") << QByteArray() << QList<QByteArray>{};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QList<QByteArray>{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QList<QByteArray>{"a", "b"};
    QTest::newRow("lone LF stays") << QByteArray("a\nb\n") << QList<QByteArray>{"a\nb\n"};
    QTest::newRow("no end") << QByteArray("a\r\nb") << QList<QByteArray>{"a", "b"};
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n") << QList<QByteArray>{"", ""};
    QTest::newRow("LF CR") << QByteArray("a\n\rb") << QList<QByteArray>{"a\n", "b"};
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

QUENROW_TEST_MAIN(TestTextFile)
#include "tst_textfile.moc"
