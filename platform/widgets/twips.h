#pragma once

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <cmath>

// Layout sizes are kept in twips (1440 per inch): 15 twips per pixel at 96 dpi,
// scaled by the screen's logical dpi.
namespace Twips {

inline double logicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

inline int toPixels(int twips)
{
    return int(std::lround(twips * logicalDpi() / 1440.0));
}

inline int fromPixels(int pixels)
{
    return int(std::lround(pixels * 1440.0 / logicalDpi()));
}

inline QRect rect(int left, int top, int width, int height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

} // namespace Twips
