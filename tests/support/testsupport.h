#pragma once

#include "tests/support/engineinternals.h"
#include "app/frmtaliskor.h"
#include "engine/engine.h"
#include "link/portsession.h"
#include "table/cvtable.h"
#include "editions/texts.h"
#include "tests/support/fakedesktop.h"
#include "tests/support/editiontexts.h"
#include "tests/support/fakeserialport.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// GUI tests run headless unless told otherwise, with a fixed locale.
#define QUENROW_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        qputenv("LANG", "C.UTF-8");                                                                \
        QApplication app(argc, argv);                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        TestClass tc;                                                                              \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

// A person's click on a control of a top-level window: at the control's
// centre, delivered through the window system, which decides what is hit (a
// hidden or covered control is not). The window is shown first if need be.
inline bool clickControl(QWidget *window, const QString &name)
{
    auto *control = window->findChild<QWidget *>(name);
    if (!control)
        return false;
    if (!window->isVisible()) {
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return false;
    }
    const QPoint at = control->mapTo(window, control->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

// Text typed on the keyboard into whatever has the focus, key by key.
inline void typeText(QWidget *window, const QString &text)
{
    for (QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
}

// A shortcut as typed on the keyboard, to the active window.
inline bool typeShortcut(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (!window->isVisible())
        window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    QTest::keyClick(window->windowHandle(), key, modifiers);
    return true;
}

// File > File save by the menus' access keys, as a person presses them: Alt
// and the menu's key, then the item's key in the menu that opens.
[[nodiscard]] inline bool saveByAccessKeys(QWidget *window, const Texts &t)
{
    const auto accessKey = [](const QString &caption) { return QKeySequence::mnemonic(caption)[0].key(); };
    QTest::keyClick(window->windowHandle(), accessKey(t.mnuDatei), Qt::AltModifier);
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
        return false;
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), accessKey(t.mnuDateispeichern));
    return true;
}

// The window with a fake port and a fake desktop in a program folder of its own.
struct TestWindow
{
    // portFile: bytes of Com.TXT, or no file when null. portFolder: where
    // Com.TXT lies; empty: the program folder.
    explicit TestWindow(const Texts &texts, const QByteArray &portFile = QByteArray(),
                        std::function<void(FakeSerialPort &)> preparePort = {},
                        const QString &portFolder = QString())
    {
        if (!portFile.isNull()) {
            QFile f(QDir(portFolder.isEmpty() ? dir.path() : portFolder).filePath(QStringLiteral("Com.TXT")));
            f.open(QIODevice::WriteOnly);
            f.write(portFile);
        }
        auto p = std::make_unique<FakeSerialPort>();
        auto d = std::make_unique<FakeDesktop>();
        port = p.get();
        desktop = d.get();
        if (preparePort)
            preparePort(*port);
        window = std::make_unique<FrmTaliskor>(texts, std::move(p), std::move(d), dir.path(), portFolder);
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    bool click(const QString &name) { return clickControl(window.get(), name); }
    bool shown(const QString &name) const { return !find<QWidget>(name)->isHidden(); }
    Engine &engine() { return window->engine(); }
    CvTable &table() { return EngineInternals::table(window->engine()); }
    Answer &answer() { return EngineInternals::answer(window->engine()); }
    PortSession &session() { return EngineInternals::session(window->engine()); }
    template<typename W>
    W *find(const QString &name) const
    {
        return window->findChild<W *>(name);
    }

    QTemporaryDir dir;
    FakeSerialPort *port = nullptr;
    FakeDesktop *desktop = nullptr;
    std::unique_ptr<FrmTaliskor> window;
};
