#include "tests/support/testsupport.h"

#include "app/frmkennlinie.h"

#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include <cmath>
#include <cstdio>

// The window and the speed curve dialog on a high-resolution screen: at
// 150 % and 200 % (QT_SCALE_FACTOR) and with large fonts (QT_FONT_DPI 144)
// every caption fits its control and every control lies inside its window. Qt reads those settings once, when the
// application starts, so each setting is measured by a process of its own:
// this program started again with "--measure en|de".

namespace {

// Every control that has a caption, by its window name.
const QStringList captioned{
    QStringLiteral("Label1"),         QStringLiteral("LblFilename"),    QStringLiteral("cmdDateiLaden"),
    QStringLiteral("cmdLesenAlle"),   QStringLiteral("cmdSchreibenAlle"), QStringLiteral("FrmCVBearbeiten"),
    QStringLiteral("LblCV"),          QStringLiteral("OptWert"),        QStringLiteral("LblWert"),
    QStringLiteral("Optbinär"),       QStringLiteral("LblBinär"),       QStringLiteral("cmdLesenEinzel"),
    QStringLiteral("cmdSchreibenEEinzeln"), QStringLiteral("C"),        QStringLiteral("comReset"),
    QStringLiteral("comPortabfrage"), QStringLiteral("comPortöffnen"),
};
// ... and of the speed curve dialog the Decoder menu opens.
const QStringList captionedInKennlinie{
    QStringLiteral("lblVon"),       QStringLiteral("lblBis"),         QStringLiteral("lblExponent"),
    QStringLiteral("cmdGerade"),    QStringLiteral("cmdKurve"),       QStringLiteral("cmdDreipunkt"),
    QStringLiteral("lblDreipunktWerte"), QStringLiteral("fraKennlinieWahl"), QStringLiteral("optTabelle"),
    QStringLiteral("optDreipunkt"), QStringLiteral("cmdKennlinieLesen"), QStringLiteral("cmdKennlinieSchreiben"),
    QStringLiteral("cmdKennlinieSchliessen"),
};
// The option buttons are 255 twips wide on purpose, which cuts their captions
// ("Option1", "Option2"); the labels beside them name them.
const QStringList cutByDesign{QStringLiteral("OptWert"), QStringLiteral("Optbinär")};

// What the caption needs and what its control gives it, in pixels.
struct Room
{
    QSize needs, has;
};

// The caption as the screen draws it: in the font at the screen's pixel
// size, whose hinted glyphs may be wider than the font scaled, then in the
// window's pixels again.
QSize textSize(QWidget *w, const QString &text)
{
    const double dpr = w->devicePixelRatioF();
    QFont font = w->font();
    font.setPointSizeF(font.pointSizeF() * dpr);
    const QFontMetricsF fm(font);
    return QSize(int(std::ceil(fm.horizontalAdvance(text) / dpr)), int(std::ceil(fm.height() / dpr)));
}

Room roomOf(QWidget *w)
{
    if (auto *label = qobject_cast<QLabel *>(w)) {
        const QRect r = label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(),
                                                                      label->margin(), label->margin()));
        return {textSize(label, label->text()), r.size()};
    }
    if (auto *box = qobject_cast<QGroupBox *>(w)) {
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        opt.text = box->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        opt.textAlignment = box->alignment();
        opt.lineWidth = 1;
        // The style places the title after its indent; what lies right of
        // the frame's edge is cut.
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
        const QRect shown = title.intersected(box->rect());
        return {title.size(), shown.size()};
    }
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        const bool radio = qobject_cast<QRadioButton *>(w);
        QRect r = button->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents
                                                        : QStyle::SE_PushButtonContents,
                                                  &opt, button);
        r = r.intersected(button->rect());
        return {textSize(button, button->text()), r.size()};
    }
    return {};
}

// The captions of a top-level window's controls, then those of its controls
// outside it or their container.
void measureWindow(QWidget *window, const QStringList &names, const QString &prefix)
{
    for (const QString &name : names) {
        auto *w = window->findChild<QWidget *>(name);
        if (!w)
            continue;
        const Room room = roomOf(w);
        std::printf("caption %s%s %d %d %d %d\n", qPrintable(prefix), qPrintable(name), room.needs.width(),
                    room.needs.height(), room.has.width(), room.has.height());
    }
    const QRect inWindow = window->rect();
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Qt's own parts (a scroll area's bars, the menu bar's overflow
        // button) are no controls; they lie where their widget keeps them.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) || !w->parentWidget()
            || w->isWindow())
            continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!inWindow.contains(r) || !w->parentWidget()->rect().contains(w->geometry()))
            std::printf("outside %s%s\n", qPrintable(prefix), qPrintable(w->objectName()));
    }
}

// The child: the window as built under this process's settings, measured,
// and the speed curve dialog opened from its menu by the access keys.
// Prints "screen DPR DPI", then per caption "caption NAME NEEDS_W NEEDS_H
// HAS_W HAS_H", then per control outside the window or its container
// "outside NAME"; the dialog's names follow "frmKennlinie/".
int measure(bool german)
{
    const Texts &t = editionTexts(german);
    TestWindow tw(t);
    QWidget *window = tw.window.get();
    window->show();
    if (!QTest::qWaitForWindowActive(window))
        return 2;
    const QScreen *screen = window->screen();
    std::printf("screen %g %g\n", screen->devicePixelRatio(), screen->logicalDotsPerInchY());
    measureWindow(window, captioned, QString());

    const auto accessKey = [](const QString &caption) { return QKeySequence::mnemonic(caption)[0].key(); };
    QTest::keyClick(window->windowHandle(), accessKey(t.mnuDecoder), Qt::AltModifier);
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
        return 3;
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), accessKey(t.mnuKennlinie));
    FrmKennlinie *dialog = nullptr;
    if (!QTest::qWaitFor([&] { return (dialog = window->findChild<FrmKennlinie *>()) != nullptr; })
        || !QTest::qWaitForWindowExposed(dialog))
        return 4;
    measureWindow(dialog, captionedInKennlinie, QStringLiteral("frmKennlinie/"));
    std::fflush(stdout);
    return 0;
}

} // namespace

class TstScale : public QObject
{
    Q_OBJECT
private slots:
    void captionsFitAndControlsInside_data();
    void captionsFitAndControlsInside();
};

void TstScale::captionsFitAndControlsInside_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    // What the screen must then report: device pixel ratio and font dpi.
    QTest::addColumn<QString>("screen");
    for (bool german : {false, true}) {
        const char *ed = german ? "de" : "en";
        QTest::addRow("%s 100 %%", ed) << german << QByteArray("QT_SCALE_FACTOR") << QByteArray("1")
                                       << QStringLiteral("screen 1 96");
        QTest::addRow("%s 150 %%", ed) << german << QByteArray("QT_SCALE_FACTOR") << QByteArray("1.5")
                                       << QStringLiteral("screen 1.5 96");
        QTest::addRow("%s 200 %%", ed) << german << QByteArray("QT_SCALE_FACTOR") << QByteArray("2")
                                       << QStringLiteral("screen 2 96");
        // Qt 6 takes a font dpi of 144 as a screen of 150 % at 96 dpi.
        QTest::addRow("%s font dpi 144", ed) << german << QByteArray("QT_FONT_DPI") << QByteArray("144")
                                             << QStringLiteral("screen 1.5 96");
    }
}

void TstScale::captionsFitAndControlsInside()
{
    QFETCH(bool, german);
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(QString, screen);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"QT_SCALE_FACTOR", "QT_FONT_DPI", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                          "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY"})
        env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Fractional factors as given, not rounded to whole ones.
    env.insert(QStringLiteral("QT_SCALE_FACTOR_ROUNDING_POLICY"), QStringLiteral("PassThrough"));
    env.insert(QString::fromLatin1(variable), QString::fromLatin1(value));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--measure"), german ? QStringLiteral("de") : QStringLiteral("en")});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.first(), screen);

    QStringList measured, cut, outside;
    for (const QString &line : lines.mid(1)) {
        const QStringList f = line.split(u' ');
        if (f.first() == QLatin1String("outside")) {
            outside << f.value(1);
            continue;
        }
        QCOMPARE(f.size(), 6);
        QCOMPARE(f.first(), QStringLiteral("caption"));
        measured << f[1];
        const int needsW = f[2].toInt(), needsH = f[3].toInt(), hasW = f[4].toInt(), hasH = f[5].toInt();
        if (cutByDesign.contains(f[1]))
            continue;
        if (needsW > hasW || needsH > hasH)
            cut << QStringLiteral("%1 needs %2 x %3 px, has %4 x %5").arg(f[1]).arg(needsW).arg(needsH).arg(hasW).arg(hasH);
    }
    QStringList expected = captioned;
    for (const QString &name : captionedInKennlinie)
        expected << QStringLiteral("frmKennlinie/") + name;
    QCOMPARE(measured, expected);
    QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("cut captions: ") + cut.join(QStringLiteral("; "))));
    QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("outside the window or their frame: ")
                                           + outside.join(QStringLiteral(", "))));
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "C.UTF-8");
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--measure") == 0)
        return measure(qstrcmp(argv[2], "de") == 0);
    TstScale tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_scale.moc"
