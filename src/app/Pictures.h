#pragma once

#include <QPixmap>

// The program's own pictures, drawn rather than stored: a target as the logo, the header picture of
// the navigation grid and the banner of the splash window.
namespace pictures {

// A shooting target of the given side length (logical pixels).
QPixmap logo(int side);
// The header of the navigation grid: logo and name, white on the grid's grey.
QPixmap header(const QSize& size);
// The splash window's banner: rings of a target fading into white, with the name.
QPixmap banner(const QSize& size);

} // namespace pictures
