#pragma once

#include "tests/support/testsupport.h"

#include <QApplication>
#include <QRegion>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Input as a person gives it: clicks at a point of the window, which decides
// what is hit, and keys with the text X11 gives them, to the focus window.

// The named control a widget belongs to: the grid's viewport, the combo's
// line edit and the like count as their control.
inline QString controlOf(const QWidget *w)
{
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

inline QString focusedControl()
{
    return controlOf(QApplication::focusWidget());
}

// The centre of the largest piece of a control that no later sibling (of it
// or of a container it lies in) covers: what the user sees of it.
inline QPoint visibleCentre(const QWidget *w)
{
    const QWidget *top = w->window();
    auto area = [top](const QWidget *x) { return QRect(x->mapTo(top, QPoint(0, 0)), x->size()); };
    QRegion visible(area(w));
    for (const QWidget *c = w; c != top; c = c->parentWidget()) {
        const QWidget *p = c->parentWidget();
        visible &= area(p);
        const QObjectList siblings = p->children();
        for (qsizetype i = siblings.indexOf(c) + 1; i < siblings.size(); ++i) {
            const auto *above = qobject_cast<const QWidget *>(siblings[i]);
            if (above && above->isVisible() && !above->isWindow())
                visible -= area(above);
        }
    }
    QRect best;
    for (const QRect &r : visible) {
        if (r.width() * r.height() > best.width() * best.height())
            best = r;
    }
    return best.center();
}

[[nodiscard]] inline bool showAndActivate(TestWindow &tw)
{
    tw.window->show();
    return QTest::qWaitForWindowActive(tw.window.get());
}

// A left click at a point of the window.
inline void clickAt(TestWindow &tw, QPoint point)
{
    QTest::mouseClick(tw.window->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
}

// A left click at the centre of what is seen of a control.
inline void clickControl(TestWindow &tw, const QString &name)
{
    auto *w = tw.find<QWidget>(name);
    QVERIFY2(w && w->isVisible(), qPrintable(name));
    clickAt(tw, visibleCentre(w));
}

inline void pressKey(TestWindow &tw, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier,
                     const QString &text = {})
{
    QTest::sendKeyEvent(QTest::Click, tw.window->windowHandle(), k, text, mods);
}

// One typed character, with the key X11 reports for it.
inline void typeChar(TestWindow &tw, QChar c)
{
    pressKey(tw, Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
}

inline void typeText(TestWindow &tw, const QString &text)
{
    for (QChar c : text)
        typeChar(tw, c);
}

inline void tab(TestWindow &tw)
{
    pressKey(tw, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
}

inline void backtab(TestWindow &tw)
{
    pressKey(tw, Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("\t"));
}
