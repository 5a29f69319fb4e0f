#include "cvops/singlecv.h"

#include "app/context.h"

#include <QWidget>

QColor inactiveBorderColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::Inactive, QPalette::Window);
}

QColor windowBackgroundColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::Active, QPalette::Base);
}

void installKeyFilters(Context &)
{
}

void switchToDecimalEntry(Context &)
{
}

void switchToBinaryEntry(Context &)
{
}

void readSingleCv(Context &)
{
}

void writeSingleCv(Context &)
{
}
