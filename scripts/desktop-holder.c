/* Holds a Wine prefix's desktop for as long as it runs, and says on its output when the
 * desktop can take windows (scripts/wine-env builds it into the prefix and starts it when
 * its command has a display).
 *
 * Every window needs the prefix's desktop process (explorer.exe /desktop), which loads the
 * display driver and makes the desktop window. Wine ends that process a second after the
 * last program using the desktop has gone, and the next program that wants a window starts
 * it again and waits at most 10 seconds for it. Where it takes longer (Wine run through
 * qemu-i386 on a loaded machine), that program goes on without a display driver for its
 * whole life, every window it makes failing ("no driver could be loaded"), and so does a
 * program started after it before the desktop window is made. A thread of this program on
 * the desktop keeps the desktop process running; it starts the process when there is none,
 * and the desktop is ready once its window carries the display driver's name, which has no
 * time limit here (the script has one).
 */
#include <windows.h>
#include <stdio.h>

int main(void) {
    /* Set on the desktop window by the desktop process once it has loaded the display
     * driver, or failed to (which the driver's registry key then says). */
    HWND desktop = GetDesktopWindow();
    while (!desktop || !GetPropW(desktop, L"__wine_display_device_guid")) {
        Sleep(100);
        if (!desktop) desktop = GetDesktopWindow();
    }
    printf("ready\n");
    fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
