/*
 * Shows the product picture either at startup or as the About box, in a borderless window that is
 * centred and sized to the bitmap. In splash mode a single timer hides the window. In About mode
 * that timer instead starts an idle task that scrolls the credits a step at a time and invalidates
 * their band. Only one instance exists at a time, tracked by gSplash. DismissOnInput hides it on
 * any click or key press, and Hide stops the timer and idle task before destroying the window,
 * after which PostNcDestroy frees the credits and deletes the object.
 */
#include "ui/splash/splash_wnd.h"

#include "classlib/app.h"
#include "engine/core/idle_tasks.h"
#include "engine/core/services/clock.h"
#include "engine/core/services/colors.h"
#include "engine/text/layout.h"
#include "platform/win32/render/graphics_port.h"
#include "platform/win32/render/port_text.h"
#include "ui/resource_ids.h"

namespace {

constexpr UINT_PTR kSplashTimer = 1;
constexpr UINT kAboutStillMs = 6000;
constexpr UINT kSplashShownMs = 15000;
constexpr int16_t kCreditTextSize = 12;

// Set by the constructor and cleared by the destructor. Show makes no second window while it is
// set.
SplashWnd* gSplash = nullptr;
bool gSplashEnabled = false;

// The scrolling of the About box's credits, run from the engine's idle list.
IdleTask gCreditTask{};
uint32_t gNextScroll = 0;
HWND gCreditWindow = nullptr;
RECT gCreditRepaint{};

// Compares through a signed difference so the tick count can wrap. For example, with now = 5 and
// gNextScroll = 0xFFFFFFF0, the difference is 21, so a step still runs. Only the credit band is
// invalidated, without erasing, because painting redraws the whole band.
int32_t CreditTick(IdleTask*, int32_t) {
    const uint32_t now = TickCount();
    if (static_cast<int32_t>(now - gNextScroll) >= 0) {
        ScrollCreditsUp();
        if (gCreditWindow) ::InvalidateRect(gCreditWindow, &gCreditRepaint, FALSE);
        gNextScroll = now + kCreditStepMs;
    }
    return 1;
}

}  // namespace

BEGIN_MESSAGE_MAP(SplashWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

void SplashWnd::EnableSplash(bool enabled) { gSplashEnabled = enabled; }

SplashWnd* SplashWnd::Current() { return gSplash; }

SplashWnd::SplashWnd(bool aboutMode, bool colourDisplay, HBITMAP picture)
    : m_picture(picture), m_aboutMode(aboutMode), m_colourDisplay(colourDisplay) {
    gSplash = this;
}

SplashWnd::~SplashWnd() {
    if (m_picture) ::DeleteObject(m_picture);
    if (gSplash == this) gSplash = nullptr;
}

void SplashWnd::Show(CWnd* parent, bool aboutMode) {
    if (!gSplashEnabled || gSplash) return;
    HDC screen = ::GetDC(nullptr);
    // The full-colour picture is used only above 8 bits per pixel. Without a screen DC, the
    // 256-colour picture is used.
    const bool colour = screen && ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES) > 8;
    if (screen) ::ReleaseDC(nullptr, screen);
    HBITMAP picture = static_cast<HBITMAP>(
        ::LoadImageA(ResourceModule(), MAKEINTRESOURCEA(colour ? IDB_SPLASH : IDB_SPLASH_256), IMAGE_BITMAP, 0, 0, 0));
    if (!picture) return;
    BITMAP size{};
    ::GetObjectA(picture, sizeof size, &size);

    const char* cls = RegisterClassFor(0, ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
    if (!cls) {
        ::DeleteObject(picture);
        return;
    }
    auto* splash = new SplashWnd(aboutMode, colour, picture);
    // One that fails has deleted itself (PostNcDestroy).
    if (!splash->CreateEx(0, cls, "", WS_POPUP | WS_VISIBLE, 0, 0, size.bmWidth, size.bmHeight,
                          parent ? parent->m_handle : nullptr, nullptr)) {
        return;
    }
    splash->UpdateWindow();
}

int SplashWnd::OnCreate(LPCREATESTRUCT) {
    CenterWindow();
    // In About mode the credits stand still for 6 seconds before scrolling. A startup splash hides
    // after 15 seconds.
    SetTimer(kSplashTimer, m_aboutMode ? kAboutStillMs : kSplashShownMs);
    m_timerRunning = true;
    // If the credits cannot be set up, Compose draws the picture alone.
    m_creditsShown = InitCredits();
    return 0;
}

void SplashWnd::OnTimer(UINT_PTR id) {
    if (id != kSplashTimer) return;
    if (!m_aboutMode) {
        Hide();
        return;
    }
    // In About mode the timer is used once, then replaced by the idle task. The repaint band is
    // the client area from kCreditRepaintLeft rightwards, and the first step comes one step's time
    // later.
    AddIdleTask(&gCreditTask, CreditTick, kIdleEveryPass);
    GetClientRect(&gCreditRepaint);
    gCreditRepaint.left = kCreditRepaintLeft;
    gCreditWindow = m_handle;
    gNextScroll = TickCount() + kCreditStepMs;
    KillTimer(kSplashTimer);
    m_timerRunning = false;
}

// Picture and credits are composed in a memory bitmap and reach the screen in one BitBlt. If the
// DC, bitmap or composition fails, only the picture is copied.
void SplashWnd::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_handle, &ps);
    BITMAP size{};
    ::GetObjectA(m_picture, sizeof size, &size);
    HDC backDC = ::CreateCompatibleDC(dc);
    HBITMAP back = ::CreateCompatibleBitmap(dc, size.bmWidth, size.bmHeight);
    HGDIOBJ oldBack = backDC && back ? ::SelectObject(backDC, back) : nullptr;
    if (oldBack && Compose(backDC)) {
        ::BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, backDC, 0, 0, SRCCOPY);
    } else {
        // Without memory for the buffer the picture still shows, without credits.
        HDC pictureDC = ::CreateCompatibleDC(dc);
        HGDIOBJ old = pictureDC ? ::SelectObject(pictureDC, m_picture) : nullptr;
        if (pictureDC) ::BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, pictureDC, 0, 0, SRCCOPY);
        if (old) ::SelectObject(pictureDC, old);
        if (pictureDC) ::DeleteDC(pictureDC);
    }
    // The buffer's original bitmap goes back in before the buffer bitmap is deleted, since a
    // bitmap selected into a DC cannot be deleted.
    if (oldBack) ::SelectObject(backDC, oldBack);
    if (back) ::DeleteObject(back);
    if (backDC) ::DeleteDC(backDC);
    ::EndPaint(m_handle, &ps);
}

bool SplashWnd::Compose(HDC backDC) {
    BITMAP size{};
    ::GetObjectA(m_picture, sizeof size, &size);
    HDC pictureDC = ::CreateCompatibleDC(backDC);
    if (!pictureDC) return false;
    HGDIOBJ oldPicture = ::SelectObject(pictureDC, m_picture);
    ::BitBlt(backDC, 0, 0, size.bmWidth, size.bmHeight, pictureDC, 0, 0, SRCCOPY);
    ::SelectObject(pictureDC, oldPicture);
    ::DeleteDC(pictureDC);
    if (m_creditsShown) {
        // The negative height asks for a character height of 12 pixels. The text is black on
        // colour screens and white otherwise.
        HFONT font = ::CreateFontA(-kCreditTextSize, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        HGDIOBJ oldFont = font ? ::SelectObject(backDC, font) : nullptr;
        LayoutDrawState state;
        GraphicsPort port;
        MakeDrawStateForDC(&state, &port, backDC, false);
        state.style.field[kStyleSize] = kCreditTextSize;
        ColorRefToStyle(m_colourDisplay ? RGB(0, 0, 0) : RGB(255, 255, 255), &state.style);
        ::SetBkMode(backDC, TRANSPARENT);
        RECT client;
        GetClientRect(&client);
        DrawCredits(&state, client.right - kCreditRightMargin, 0, kCreditBandBottom);
        if (oldFont) ::SelectObject(backDC, oldFont);
        if (font) ::DeleteObject(font);
    }
    return true;
}

void SplashWnd::Hide() {
    RemoveIdleTask(&gCreditTask);
    gCreditWindow = nullptr;
    if (m_timerRunning) {
        KillTimer(kSplashTimer);
        m_timerRunning = false;
    }
    // The picture may hold the activation (a click on it, or its creation); it goes back
    // to the window it was made over rather than to no window at all.
    HWND owner = ::GetWindow(m_handle, GW_OWNER);
    // The owner and the activation are read before DestroyWindow, because PostNcDestroy deletes
    // this object during that call.
    const bool wasActive = ::GetActiveWindow() == m_handle;
    DestroyWindow();
    if (wasActive && owner && ::IsWindowVisible(owner)) ::SetActiveWindow(owner);
    CWinApp* app = CurrentApp();
    // The main window is repainted at once, so the area the picture covered does not stay blank.
    if (app && app->m_mainWindow && app->m_mainWindow->m_handle) app->m_mainWindow->UpdateWindow();
}

void SplashWnd::BringAboveFrame() {
    // Where showing a window raises it on the screen alone (Wine without a window
    // manager), the frame covers the picture while the window order still has the
    // picture on top, so a move to the top would change nothing: the picture goes to the
    // bottom and back to the top, and both moves reach the screen.
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    ::SetWindowPos(m_handle, HWND_BOTTOM, 0, 0, 0, 0, flags);
    ::SetWindowPos(m_handle, HWND_TOP, 0, 0, 0, 0, flags);
}

// This is the window's last message. It deletes the object, so no member may be used after
// DestroyWindow returns.
void SplashWnd::PostNcDestroy() {
    FreeCredits();
    delete this;
}

// Any mouse button press, client or nonclient, and any key press hides the picture while it is
// shown. The result is true only when the message was addressed to the picture itself, so input
// meant for other windows is reported as not taken.
bool SplashWnd::DismissOnInput(const MSG* msg) {
    if (!gSplash || !gSplash->m_handle) return false;
    switch (msg->message) {
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN:
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            const bool addressed = msg->hwnd == gSplash->m_handle;
            gSplash->Hide();
            return addressed;
        }
        default:
            return false;
    }
}
