#pragma once

#include <QFont>
#include <QObject>
#include <QValidator>

class QAbstractButton;
class QLabel;

// Small behaviours the window's controls need beyond Qt's own.

// "MS Sans Serif" where it exists; otherwise a face of about its width, so
// the captions fit the controls' designed sizes. The speed curve dialog uses
// it too, so it reads as part of the window.
QFont sansSerif(double points);

// A click on the caption beside an option button selects that option, as a
// caption click does on every desktop: the option's own box is too narrow to
// show its text.
class CaptionClicks : public QObject
{
public:
    CaptionClicks(QLabel *caption, QAbstractButton *option);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractButton *m_option;
    bool m_pressed = false;
};

// Up and Down in the option pair act as Left and Right. Qt moves between
// radio buttons along the line they form, and ours lie side by side; every
// arrow should switch, as in an option group on every desktop.
class ArrowsAlongThePair : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The loco name is part of one line of the file: each line break that reaches
// the box (CR, LF or CR LF, mostly by pasting) becomes one blank.
class OneLine : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};
