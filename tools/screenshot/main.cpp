// quenrow-screenshot: renders a picture of the main window offscreen: a loco
// file loaded and read back from the interface simulator, some values
// differing from the file, so the grid shows its value marks. The README's
// picture is made by hand with it; the help documents' pictures at build
// time, with the window's parts numbered (--callouts) and at twice the size
// (--scale 2), so they stay sharp on paper.
//
//   quenrow-screenshot --sim build/tools/quenrow-sim --loco docs/examples/BR50.TXT
//       --out docs/screenshot.png [--german] [--callouts] [--scale N]
//       [--shown-path PATH] [--curve] [-- simulator options such as --set 5=180]
//
// --shown-path puts PATH into the file name box instead of the loco file's
// real path, which on a build machine means nothing to a reader. --curve
// pictures the speed curve dialog instead of the window: opened from the
// Decoder menu and read from the simulator.

#include "app/frmkennlinie.h"
#include "app/frmtaliskor.h"
#include "editions/texts.h"
#include "engine/engine.h"
#include "tests/support/fakedesktop.h"
#include "tests/support/fakeserialport.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The simulator's answer to everything sent so far.
QByteArray simulate(const QString &sim, const QStringList &options, const QByteArray &sent)
{
    QProcess p;
    p.start(sim, QStringList{QStringLiteral("--stdio")} + options);
    if (!p.waitForStarted())
        return {};
    p.write(sent);
    p.closeWriteChannel();
    p.waitForFinished(10000);
    return p.readAllStandardOutput();
}

// The window's parts as the help documents number them, each marked by its
// number right of it, where the window has room.
struct Part {
    int number;
    QRect rect; // in the window's coordinates
    bool inside = false; // marked in its top left corner: a neighbour leaves no room beside it
};

QList<Part> windowParts(QMainWindow &window)
{
    auto rectOf = [&window](const char *name) {
        auto *w = window.findChild<QWidget *>(QLatin1String(name));
        return w ? QRect(w->mapTo(&window, QPoint(0, 0)), w->size()) : QRect();
    };
    QMenuBar *menus = window.menuBar();
    QRect menuRect;
    for (QAction *menu : menus->actions())
        menuRect |= menus->actionGeometry(menu).translated(menus->mapTo(&window, QPoint(0, 0)));
    return {
        {1, menuRect},
        {2, rectOf("txtLokAnzeige")},
        {3, rectOf("txtfilenameanzeige") | rectOf("cmdDateiLaden")},
        {4, rectOf("grdTabelle")},
        {5, rectOf("cmdLesenAlle") | rectOf("cmdSchreibenAlle")},
        {6, rectOf("FrmCVBearbeiten")},
        {7, rectOf("C")},
    };
}

// The speed curve dialog's parts as the help numbers them.
QList<Part> dialogParts(QWidget &dialog)
{
    auto rectOf = [&dialog](const char *name) {
        auto *w = dialog.findChild<QWidget *>(QLatin1String(name));
        return w ? QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size()) : QRect();
    };
    return {
        {1, rectOf("picKennlinie"), true},
        {2, rectOf("grdKennlinie")},
        {3, rectOf("txtVon") | rectOf("cmdKurve") | rectOf("cmdDreipunkt") | rectOf("lblDreipunktWerte")},
        {4, rectOf("fraKennlinieWahl")},
        {5, rectOf("cmdKennlinieLesen") | rectOf("cmdKennlinieSchliessen")},
    };
}

// Round marks with white numbers beside each part: numbers on the picture
// read the same in both languages, and the text below it names them.
QPixmap withCallouts(const QPixmap &picture, QWidget &window, const QList<Part> &parts)
{
    constexpr int Radius = 10;
    QList<std::pair<int, QPoint>> marks;
    int width = window.width();
    for (const Part &part : parts) {
        if (part.rect.isEmpty())
            continue;
        const int top = part.rect.height() > 8 * Radius ? part.rect.top() + 3 * Radius : part.rect.center().y();
        const QPoint centre = part.inside ? part.rect.topLeft() + QPoint(Radius + 5, Radius + 5)
                                          : QPoint(part.rect.right() + Radius + 5, top);
        width = std::max(width, centre.x() + Radius + 5);
        marks.append({part.number, centre});
    }
    // A part at the window's right edge gets its mark on a strip added there.
    const double dpr = picture.devicePixelRatio();
    QPixmap result(QSize(int(std::ceil(width * dpr)), picture.height()));
    result.setDevicePixelRatio(dpr);
    result.fill(window.palette().color(QPalette::Window));
    QPainter painter(&result);
    painter.drawPixmap(0, 0, picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = window.font();
    font.setBold(true);
    font.setPixelSize(13);
    painter.setFont(font);
    for (const auto &[number, centre] : std::as_const(marks)) {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(QColor(0xC0, 0x30, 0x10));
        painter.drawEllipse(centre, Radius, Radius);
        painter.setPen(Qt::white);
        painter.drawText(QRect(centre.x() - Radius, centre.y() - Radius, 2 * Radius, 2 * Radius), Qt::AlignCenter,
                         QString::number(number));
    }
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The scale must be known before the application starts.
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--scale") == 0)
            qputenv("QT_SCALE_FACTOR", argv[i + 1]);
    }
    QApplication app(argc, argv);
    QString sim, loco, out, shownPath;
    bool german = false;
    bool callouts = false;
    bool curve = false;
    bool badArgument = false;
    QStringList simOptions;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--")) {
            simOptions = args.mid(i + 1);
            break;
        }
        if (a == QLatin1String("--german"))
            german = true;
        else if (a == QLatin1String("--callouts"))
            callouts = true;
        else if (a == QLatin1String("--curve"))
            curve = true;
        else if (a == QLatin1String("--scale") && i + 1 < args.size() && args[i + 1].toDouble() > 0)
            ++i; // taken before the application started
        else if (a == QLatin1String("--sim") && i + 1 < args.size())
            sim = args[++i];
        else if (a == QLatin1String("--loco") && i + 1 < args.size())
            loco = args[++i];
        else if (a == QLatin1String("--out") && i + 1 < args.size())
            out = args[++i];
        else if (a == QLatin1String("--shown-path") && i + 1 < args.size())
            shownPath = args[++i];
        else
            badArgument = true;
    }
    if (badArgument || sim.isEmpty() || loco.isEmpty() || out.isEmpty()) {
        std::fprintf(stderr, "usage: quenrow-screenshot --sim SIM --loco FILE --out PNG [--german] "
                             "[--callouts] [--scale N] [--shown-path PATH] [--curve] [-- simulator options]\n");
        return 2;
    }

    QTemporaryDir dir;
    QFile com(dir.filePath(QStringLiteral("Com.TXT")));
    if (!com.open(QIODevice::WriteOnly) || com.write("\"1,1,\"\r\n") < 0)
        return 1;
    com.close();
    auto port = std::make_unique<FakeSerialPort>();
    auto desktop = std::make_unique<FakeDesktop>();
    FakeSerialPort &fake = *port;
    FakeDesktop &fakeDesktop = *desktop;
    FrmTaliskor window(german ? germanTexts() : englishTexts(), std::move(port), std::move(desktop), dir.path());
    window.show();
    fake.setRThreshold(1);
    Engine &engine = window.engine();

    // Answers arrive in small pieces, as they do from a real port.
    int answered = 0;
    auto answer = [&] {
        const QByteArray a = simulate(sim, simOptions, fake.written).mid(answered);
        answered += int(a.size());
        for (int at = 0; at < a.size(); at += 3)
            fake.receive(a.mid(at, 3));
        return !a.isEmpty();
    };

    // The interface answers while an operation waits for it.
    fakeDesktop.onIdle = [&](int) { answer(); };
    fakeDesktop.openAnswers << loco;
    engine.LokDateiLaden();
    if (engine.readAllCvs() != Outcome::Done) {
        std::fprintf(stderr, "no answer from %s\n", qPrintable(sim));
        return 1;
    }
    window.setBoxText(PanelView::Box::Cv, QStringLiteral("29"));
    engine.readSingleCv();
    if (!fakeDesktop.messages.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(fakeDesktop.messages.first().text));
        return 1;
    }
    if (!shownPath.isEmpty())
        window.setFileName(shownPath);
    app.processEvents();
    QWidget *pictured = &window;
    QList<Part> parts = windowParts(window);
    if (curve) {
        window.findChild<QAction *>(QStringLiteral("mnuKennlinie"))->trigger();
        auto *dialog = window.findChild<FrmKennlinie *>();
        if (!dialog) {
            std::fprintf(stderr, "the Decoder menu opened no speed curve dialog\n");
            return 1;
        }
        dialog->readFromDecoder();
        if (!fakeDesktop.messages.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(fakeDesktop.messages.first().text));
            return 1;
        }
        app.processEvents();
        pictured = dialog;
        parts = dialogParts(*dialog);
    }
    QPixmap picture = pictured->grab();
    if (callouts)
        picture = withCallouts(picture, *pictured, parts);
    if (!picture.save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
