#include "ui/portable/window_fit.h"

#include <algorithm>

bool TitleBarInReach(WindowPlace place, ClientRoom room, int32_t titleBar) {
    return place.x >= 0 && place.y >= 0 && place.x + place.width <= room.width && place.y + titleBar <= room.height;
}

WindowPlace BringWithinReach(WindowPlace place, ClientRoom room, int32_t titleBar) {
    WindowPlace shown = place;
    shown.width = std::min(place.width, room.width);
    shown.x = std::clamp(place.x, 0, room.width - shown.width);
    // Moving up would stack the title bars of a cascade on one another: the top stays
    // while enough of the window shows below it.
    const int32_t below = std::min(place.height, std::max(room.height / 2, titleBar));
    shown.y = std::clamp(place.y, 0, std::max(room.height - below, 0));
    shown.height = std::max(std::min(place.height, room.height - shown.y), 0);
    return shown;
}

WindowPlace ShownPlace(WindowPlace user, ClientRoom userRoom, ClientRoom room, int32_t titleBar) {
    if (room.width <= 0 || room.height <= 0) return user;
    if (room.width >= userRoom.width && room.height >= userRoom.height) return user;
    if (TitleBarInReach(user, room, titleBar)) return user;
    return BringWithinReach(user, room, titleBar);
}
