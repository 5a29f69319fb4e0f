#include "app/controlbehaviours.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

QFont sansSerif(double points)
{
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                   QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    f.setPointSizeF(points);
    return f;
}

CaptionClicks::CaptionClicks(QLabel *caption, QAbstractButton *option) : QObject(caption), m_option(option)
{
    caption->installEventFilter(this);
}

bool CaptionClicks::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        m_pressed = true;
        return true;
    case QEvent::MouseButtonRelease: {
        const auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton || !m_pressed)
            break;
        m_pressed = false;
        // Like a button: releasing outside the caption takes the click back.
        if (static_cast<QWidget *>(watched)->rect().contains(e->position().toPoint())) {
            m_option->setFocus(Qt::MouseFocusReason);
            m_option->click();
        }
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool ArrowsAlongThePair::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *e = static_cast<const QKeyEvent *>(event);
    if (e->key() != Qt::Key_Up && e->key() != Qt::Key_Down)
        return QObject::eventFilter(watched, event);
    QKeyEvent along(QEvent::KeyPress, e->key() == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right, e->modifiers(),
                    e->text(), e->isAutoRepeat(), e->count());
    QCoreApplication::sendEvent(watched, &along);
    return true;
}

QValidator::State OneLine::validate(QString &input, int &pos) const
{
    if (!input.contains(QLatin1Char('\r')) && !input.contains(QLatin1Char('\n')))
        return Acceptable;
    QString out;
    out.reserve(input.size());
    int cursor = pos;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        if (c == QLatin1Char('\r') && i + 1 < input.size() && input[i + 1] == QLatin1Char('\n')) {
            if (i + 1 < pos)
                --cursor;
            ++i;
        }
        out += c == QLatin1Char('\r') || c == QLatin1Char('\n') ? QLatin1Char(' ') : c;
    }
    input = out;
    pos = cursor;
    return Acceptable;
}
