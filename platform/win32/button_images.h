// Pictures of push buttons that show a picture in place of a text (the calculator's keys,
// the print preview's paging and zoom buttons).
#pragma once
#include <windows.h>

// The bitmap resource `id` of `module` as an icon whose background (the colour of the
// bitmap's top-left pixel) is transparent; null when it cannot be made. A disabled button
// draws an icon engraved in grey, as the system draws every disabled control, where it
// turns a bitmap with a coloured background into a plain grey block.
HICON LoadButtonIcon(HINSTANCE module, UINT id, UINT loadFlags);

// Makes `button` an icon button showing `icon`; the button does not own the icon.
void ShowButtonIcon(HWND button, HICON icon);
