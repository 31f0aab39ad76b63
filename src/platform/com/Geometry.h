#pragma once

#include "platform/com/Com.h"

// Points, sizes and rectangles in pixels, as the Windows contract hands them around.
namespace com {

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

// Right and bottom lie just outside the rectangle.
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

} // namespace com
