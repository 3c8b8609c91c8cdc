#include "ui/portable/window_fit.h"

#include <algorithm>

WindowPlace FitWindowIntoClient(WindowPlace place, int32_t roomX, int32_t roomY) {
    if (roomX <= 0 || roomY <= 0) return place;
    if (place.x >= 0 && place.y >= 0 && place.x + place.width <= roomX && place.y + place.height <= roomY)
        return place;
    WindowPlace fitted = place;
    // A window pushed past the top or left edge comes back to it.
    fitted.x = std::max(place.x, 0);
    fitted.y = std::max(place.y, 0);
    if (roomX - fitted.x < std::min(place.width, roomX / 2) || roomY - fitted.y < std::min(place.height, roomY / 2)) {
        fitted.x = 0;
        fitted.y = 0;
    }
    fitted.width = std::min(place.width, roomX - fitted.x);
    fitted.height = std::min(place.height, roomY - fitted.y);
    return fitted;
}
