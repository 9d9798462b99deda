#pragma once

#include <QRect>

// Window geometry is given in twips; Qt works in logical pixels, 15 twips to the pixel.
inline constexpr int twipsPerPixel = 15;

// Twips to pixels, rounded to the nearest pixel (an exact half cannot occur for whole twips).
constexpr int twips(int t)
{
    return t >= 0 ? (t + twipsPerPixel / 2) / twipsPerPixel
                  : -((-t + twipsPerPixel / 2) / twipsPerPixel);
}

// A place given in twips, in pixels.
inline QRect twipsRect(int left, int top, int width, int height)
{
    return {twips(left), twips(top), twips(width), twips(height)};
}

// Pixels to twips; exact.
constexpr int toTwips(int px)
{
    return px * twipsPerPixel;
}

static_assert(twips(6300) == 420 && twips(825) == 55);
static_assert(twips(-380) == -25 && twips(1000) == 67 && twips(3550) == 237);
