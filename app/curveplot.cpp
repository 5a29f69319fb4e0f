#include "app/curveplot.h"

#include "app/curvemodel.h"
#include "core/limits.h"
#include "editions/texts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using SpeedCurve::Steps;

namespace {

constexpr int MaxValue = Limits::MaxValue;

} // namespace

CurvePlot::CurvePlot(CurveModel &model, const Texts &texts, QWidget *parent)
    : QWidget(parent), m_model(model), m_texts(texts)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(texts.picKennlinieName);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    connect(&m_model, &CurveModel::curveChanged, this, [this] {
        describe();
        update();
    });
    describe();
}

QSize CurvePlot::sizeHint() const
{
    const int em = fontMetrics().height();
    return QSize(36 * em, 22 * em);
}

QSize CurvePlot::minimumSizeHint() const
{
    const int em = fontMetrics().height();
    return QSize(24 * em, 14 * em);
}

void CurvePlot::setCurrentStep(int step)
{
    step = std::clamp(step, 1, Steps);
    if (step == m_step)
        return;
    m_step = step;
    describe();
    update();
    emit currentStepChanged(step);
}

QRect CurvePlot::area() const
{
    const QFontMetrics fm = fontMetrics();
    const int em = fm.height();
    // Left: the rotated axis label and the value labels; bottom: the step
    // labels and the axis label; top: the legend.
    const int left = em + fm.horizontalAdvance(QStringLiteral("255")) + em / 2 + 4;
    const int top = 2 * em + em / 2;
    const int right = em;
    const int bottom = 2 * em + em / 2;
    return QRect(left, top, std::max(1, width() - left - right), std::max(1, height() - top - bottom));
}

double CurvePlot::xOf(double step) const
{
    const QRect a = area();
    return a.left() + (step - 1) * a.width() / (Steps - 1);
}

double CurvePlot::yOf(double value) const
{
    const QRect a = area();
    return a.top() + a.height() - value * a.height() / MaxValue;
}

QPoint CurvePlot::pointOf(int step) const
{
    return QPoint(int(std::lround(xOf(step))), int(std::lround(yOf(m_model.value(step)))));
}

int CurvePlot::stepNear(int x) const
{
    const QRect a = area();
    return std::clamp(int(std::lround(double(x - a.left()) * (Steps - 1) / a.width())) + 1, 1, Steps);
}

int CurvePlot::valueAt(int y) const
{
    const QRect a = area();
    const double v = double(a.top() + a.height() - y) * MaxValue / a.height();
    return std::clamp(int(std::lround(v)), 0, MaxValue);
}

void CurvePlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QRect a = area();
    const QFontMetrics fm = fontMetrics();
    const int em = fm.height();

    // Grid lines and their labels.
    QColor gridColour = pal.color(QPalette::Text);
    gridColour.setAlphaF(0.15f);
    p.setPen(QPen(gridColour, 1));
    for (int v = 0; v <= MaxValue; v += 50)
        p.drawLine(QPointF(a.left(), yOf(v)), QPointF(a.right(), yOf(v)));
    p.drawLine(QPointF(a.left(), yOf(MaxValue)), QPointF(a.right(), yOf(MaxValue)));
    for (int step = 1; step <= Steps; ++step)
        p.drawLine(QPointF(xOf(step), a.top()), QPointF(xOf(step), a.bottom()));
    p.setPen(pal.color(QPalette::Text));
    for (int v : {0, 50, 100, 150, 200, 255}) {
        const QString label = QString::number(v);
        p.drawText(QRectF(a.left() - fm.horizontalAdvance(label) - 4, yOf(v) - em / 2.0, fm.horizontalAdvance(label), em),
                   Qt::AlignRight | Qt::AlignVCenter, label);
    }
    for (int step : {1, 4, 7, 10, 14, 17, 21, 24, 28}) {
        const QString label = QString::number(step);
        const int w = fm.horizontalAdvance(label);
        p.drawText(QRectF(xOf(step) - w / 2.0, a.bottom() + 3, w, em), Qt::AlignCenter, label);
    }
    p.drawText(QRect(a.left(), a.bottom() + 3 + em, a.width(), em), Qt::AlignCenter, m_texts.axisSpeedSteps);
    p.save();
    p.translate(2, a.center().y());
    p.rotate(-90);
    p.drawText(QRect(-a.height() / 2, 0, a.height(), em), Qt::AlignCenter, m_texts.axisValue);
    p.restore();

    // The curve in use strong, the other faint; with CV 29 not known both are strong.
    const std::optional<bool> chosen = m_model.tableChosen();
    const bool tableStrong = chosen.value_or(true), threeStrong = !chosen.value_or(false);
    const QColor tableColour = pal.color(QPalette::Highlight);
    const QColor threeColour(0xc0, 0x50, 0x10);
    const auto pen = [](QColor c, bool strong) {
        if (!strong)
            c.setAlphaF(0.35f);
        QPen pen(c, strong ? 2.5 : 1.2);
        if (!strong)
            pen.setStyle(Qt::DashLine);
        return pen;
    };
    const auto line = [this](const SpeedCurve::Table &t) {
        QPainterPath path(QPointF(xOf(1), yOf(t[0])));
        for (int step = 2; step <= Steps; ++step)
            path.lineTo(xOf(step), yOf(t[size_t(step - 1)]));
        return path;
    };
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(threeColour, threeStrong));
    p.drawPath(line(m_model.threePoint()));
    p.setPen(pen(tableColour, tableStrong));
    p.drawPath(line(m_model.values()));
    QColor dot = tableColour;
    if (!tableStrong)
        dot.setAlphaF(0.5f);
    p.setBrush(dot);
    p.setPen(Qt::NoPen);
    const double r = std::max(2.5, em / 5.0);
    for (int step = 1; step <= Steps; ++step)
        p.drawEllipse(QPointF(xOf(step), yOf(m_model.value(step))), r, r);
    // The chosen step: a ring, thicker with the focus.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(pal.color(QPalette::Text), hasFocus() ? 2.0 : 1.0));
    p.drawEllipse(QPointF(xOf(m_step), yOf(m_model.value(m_step))), 2 * r, 2 * r);

    // The legend above the plot.
    int x = a.left();
    const int y = em / 2;
    for (const auto &[text, colour, strong] :
         {std::tuple(m_texts.legendTable, tableColour, tableStrong),
          std::tuple(m_texts.legendThreePoint, threeColour, threeStrong)}) {
        p.setPen(pen(colour, strong));
        p.drawLine(QPointF(x, y + em / 2.0), QPointF(x + 2 * em, y + em / 2.0));
        x += 2 * em + em / 3;
        p.setPen(pal.color(QPalette::Text));
        const int w = fm.horizontalAdvance(text);
        p.drawText(QRect(x, y, w + 1, em), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += w + em;
    }
}

void CurvePlot::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    const int step = stepNear(at.x());
    setCurrentStep(step);
    // Only a press on the point itself grabs it; one beside it chooses its step.
    const QPoint point = pointOf(step);
    const int reach = std::max(6, fontMetrics().height() / 2);
    m_dragging = std::abs(at.x() - point.x()) <= reach && std::abs(at.y() - point.y()) <= reach;
    event->accept();
}

void CurvePlot::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return QWidget::mouseMoveEvent(event);
    m_model.setValue(m_step, valueAt(int(std::lround(event->position().y()))));
    event->accept();
}

void CurvePlot::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_model.setValue(m_step, valueAt(int(std::lround(event->position().y()))));
        m_dragging = false;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CurvePlot::keyPressEvent(QKeyEvent *event)
{
    if ((event->modifiers() | Qt::KeypadModifier) != Qt::KeypadModifier)
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Left: setCurrentStep(m_step - 1); break;
    case Qt::Key_Right: setCurrentStep(m_step + 1); break;
    case Qt::Key_Up: changeBy(1); break;
    case Qt::Key_Down: changeBy(-1); break;
    case Qt::Key_PageUp: changeBy(10); break;
    case Qt::Key_PageDown: changeBy(-10); break;
    default: return QWidget::keyPressEvent(event);
    }
    event->accept();
}

void CurvePlot::changeBy(int delta)
{
    m_model.setValue(m_step, m_model.value(m_step) + delta);
}

void CurvePlot::describe()
{
    setAccessibleDescription(m_texts.picKennlinieDescription.arg(m_step).arg(m_model.value(m_step)));
}
