#pragma once

#include <QRect>
#include <QWidget>

class CurveModel;
struct Texts;

// The speed curve as a picture: speed steps 1..28 across, values 0..255 up,
// the speed table as points joined by lines and the three-point curve as a
// second line, the one in use strong and the other faint. A point is dragged
// up and down with the mouse; on the keyboard Left and Right choose the step,
// Up and Down change it by 1, Page Up and Page Down by 10.
class CurvePlot : public QWidget
{
    Q_OBJECT
public:
    CurvePlot(CurveModel &model, const Texts &texts, QWidget *parent = nullptr);

    int currentStep() const { return m_step; }
    void setCurrentStep(int step);
    // Where a step's point is drawn, in the plot's pixels.
    QPoint pointOf(int step) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void currentStepChanged(int step);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The rectangle the values span: step 1 at its left edge, 28 at its
    // right, 0 at its bottom, 255 at its top.
    QRect area() const;
    double xOf(double step) const;
    double yOf(double value) const;
    int stepNear(int x) const;
    int valueAt(int y) const;
    void changeBy(int delta);
    void describe();

    CurveModel &m_model;
    const Texts &m_texts;
    int m_step = 1;
    bool m_dragging = false;
};
