/*
 * Tests how library window objects meet system windows. Creation attaches the object before the
 * first message, and a failed creation ends in PostNcDestroy. Subclassing and attaching bind a
 * handle to an object and undo it. Message maps are searched from the derived class to its bases,
 * and notifications go back to their own control when it maps them, else reach the parent. A frame
 * updates a popup menu's items through command-UI handlers. Handlers write to the shared wndLog,
 * which each case clears before sending and compares, joined, after.
 */
#include <gtest/gtest.h>

#include <vector>

#include "classlib/controls.h"
#include "classlib/frame.h"
#include "classlib/gdi.h"
#include "classlib/menu.h"
#include "test_support.h"

using classlib_test::Log;

namespace {
// Shared by every window class here; cases clear it first, since windows log from creation on.
Log wndLog;
// Registered at start-up; the same string gives the same number on every call in a session, so the
// map entry and the senders agree.
UINT registeredPing = ::RegisterWindowMessageA("ClassLibTestPing");
}  // namespace

// A window that records its creation messages; with failCreate it refuses WM_CREATE.
class HookedWnd : public CWnd {
public:
    // Makes OnCreate return -1, which fails the creation.
    bool failCreate = false;
    // Set by the destructor, so a test learns of a self-deletion without touching the freed
    // object.
    bool* deleted = nullptr;
    bool deleteOnDestroy = false;
    // Runs last, also after a failed creation; deleteOnDestroy is set only on objects made with
    // new.
    void PostNcDestroy() override {
        wndLog.Add("postncdestroy");
        if (deleteOnDestroy) delete this;
    }
    ~HookedWnd() override {
        if (deleted) *deleted = true;
    }

protected:
    BOOL OnNcCreate(LPCREATESTRUCT cs) {
        // m_handle already set here shows the object was bound before the first message reached
        // it.
        wndLog.Add(std::string("nccreate:") + (m_handle ? "attached" : "detached"));
        return CWnd::OnNcCreate(cs);
    }
    int OnCreate(LPCREATESTRUCT cs) {
        wndLog.Add(std::string("create:") + (cs->lpszName ? cs->lpszName : ""));
        // -1 from WM_CREATE makes CreateWindowEx fail, and the system destroys the window.
        if (failCreate) return -1;
        return CWnd::OnCreate(cs);
    }
    LRESULT OnPing(WPARAM w, LPARAM) {
        wndLog.Add("ping:" + std::to_string(w));
        // 42 comes back as the SendMessage result, which the tests check.
        return 42;
    }
    // Mapped to two messages; the derived class overrides one of them.
    LRESULT OnUserMessage(WPARAM, LPARAM) {
        wndLog.Add("base-user");
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HookedWnd, CWnd)
    ON_WM_NCCREATE()
    ON_WM_CREATE()
    ON_REGISTERED_MESSAGE(registeredPing, OnPing)
    ON_MESSAGE(WM_USER + 1, OnUserMessage)
    ON_MESSAGE(WM_USER + 2, OnUserMessage)
END_MESSAGE_MAP()

// Overrides one entry of its base's map and inherits the other.
class DerivedHookedWnd : public HookedWnd {
protected:
    LRESULT OnDerivedUser(WPARAM, LPARAM) {
        wndLog.Add("derived-user");
        return 2;
    }
    DECLARE_MESSAGE_MAP()
};

// Lists only WM_USER + 1; for WM_USER + 2 and the ping, the search goes on into HookedWnd's map.
BEGIN_MESSAGE_MAP(DerivedHookedWnd, HookedWnd)
    ON_MESSAGE(WM_USER + 1, OnDerivedUser)
END_MESSAGE_MAP()

namespace {

TEST(WindowCreation, HookAttachesBeforeTheFirstMessage) {
    struct Case { const char* cls; const char* name; };
    // A library class and a system class the library subclasses.
    const Case cases[] = { { nullptr, "plain" }, { "STATIC", "static" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wndLog.Clear();
        HookedWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, c.cls, c.name, WS_POPUP, 0, 0, 50, 20, nullptr, nullptr));
        EXPECT_EQ(wndLog.Joined(), std::string("nccreate:attached create:") + c.name);
        // The permanent map holds this object for the handle until destruction.
        EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_handle), &wnd);
        // Default() reaches the window's own procedure: the text is kept.
        wnd.SetWindowText("changed");
        CString text;
        wnd.GetWindowText(text);
        EXPECT_EQ(text, "changed");
        HWND hwnd = wnd.m_handle;
        // Destroying clears m_handle and drops the handle from the permanent map.
        wnd.DestroyWindow();
        EXPECT_FALSE(::IsWindow(hwnd));
        EXPECT_EQ(wnd.m_handle, nullptr);
        EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    }
}

// However far the window got, a failed creation ends in PostNcDestroy: an object that
// deletes itself there is gone, and its caller must not touch it.
TEST(WindowCreation, FailedCreateEndsInPostNcDestroy) {
    struct Case { const char* cls; const char* log; };
    const Case cases[] = {
        { nullptr, "nccreate:attached create:refused postncdestroy" },  // refused in WM_CREATE
        { "NoSuchClassHere", "postncdestroy" },                          // never made
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        wndLog.Clear();
        bool deleted = false;
        // Made with new because PostNcDestroy deletes it; only the deleted flag is read after
        // CreateEx.
        auto* wnd = new HookedWnd;
        wnd->failCreate = true;
        wnd->deleteOnDestroy = true;
        wnd->deleted = &deleted;
        // For the unknown class no window exists, so nothing of nccreate or create is logged, yet
        // PostNcDestroy still runs.
        EXPECT_FALSE(wnd->CreateEx(0, c.cls, "refused", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        EXPECT_TRUE(deleted);
        EXPECT_EQ(wndLog.Joined(), c.log);
    }
}

// What a control of a class of its own saw at and above WM_USER.
std::vector<UINT> controlSaw;
// Records messages at or above WM_USER, so any of the library's private messages passed on would
// show up here.
LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER) controlSaw.push_back(message);
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

// A control of another class that the library subclasses is left out of the library's own
// messages that its object does not take: the control would report each as unknown. Its
// own messages still reach it.
TEST(WindowCreation, ASubclassedControlGetsNoneOfTheLibrarysOwnMessages) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = ControlProc;
    cls.hInstance = ::GetModuleHandleA(nullptr);
    cls.lpszClassName = "ClassLibTestControl";
    ::RegisterClassA(&cls);
    HookedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, cls.lpszClassName, "control", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    controlSaw.clear();
    // Three library messages HookedWnd does not map, then one of the control's own range.
    wnd.SendMessage(IdleUpdateMessage, TRUE, 0);
    wnd.SendMessage(InitialUpdateMessage);
    wnd.SendMessage(LastPrivateMessage);
    wnd.SendMessage(WM_USER + 3);
    // Only WM_USER + 3 arrived; the library's ones stopped at the object.
    EXPECT_EQ(controlSaw, std::vector<UINT>{ WM_USER + 3 });
    wnd.DestroyWindow();
}

TEST(WindowCreation, AttachDetachAndSubclass) {
    HWND hwnd = ::CreateWindowExA(0, "STATIC", "outside", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hwnd, nullptr);
    // An unknown handle gets a temporary object kept outside the permanent map;
    // FreeTemporaryObjects at the end frees it.
    CWnd* temporary = CWnd::FromHandle(hwnd);
    EXPECT_NE(temporary, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);

    HookedWnd wnd;
    // The library's procedure now comes first, so the registered ping reaches OnPing.
    ASSERT_TRUE(wnd.SubclassWindow(hwnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), &wnd);
    wndLog.Clear();
    EXPECT_EQ(::SendMessageA(hwnd, registeredPing, 5, 0), 42);
    EXPECT_EQ(wndLog.Joined(), "ping:5");
    // The old procedure is back, so the next ping logs nothing.
    EXPECT_EQ(wnd.UnsubclassWindow(), hwnd);
    wndLog.Clear();
    ::SendMessageA(hwnd, registeredPing, 6, 0);
    EXPECT_EQ(wndLog.Joined(), "");

    CWnd plain;
    // Attach binds without subclassing; Detach unbinds and returns the handle.
    plain.Attach(hwnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), &plain);
    EXPECT_EQ(plain.Detach(), hwnd);
    EXPECT_TRUE(::IsWindow(hwnd));   // detaching leaves the window alone
    ::DestroyWindow(hwnd);
    FreeTemporaryObjects();
}

TEST(MessageMaps, DerivedMapsComeFirstAndBaseMapsAreSearched) {
    DerivedHookedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "maps", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    struct Case { UINT message; LRESULT result; const char* log; };
    const Case cases[] = {
        { WM_USER + 1, 2, "derived-user" },
        { WM_USER + 2, 1, "base-user" },
        { registeredPing, 42, "ping:0" },
        { WM_USER + 3, 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        wndLog.Clear();
        EXPECT_EQ(wnd.SendMessage(c.message), c.result);
        EXPECT_EQ(wndLog.Joined(), c.log);
    }
    wnd.DestroyWindow();
}

// Children that take their own notifications back from the parent.
class ReflectingButton : public CWnd {
protected:
    void OnClickedReflect() { wndLog.Add("child-clicked"); }
    void OnNotifyReflect(NMHDR*, LRESULT* result) {
        wndLog.Add("child-notify");
        *result = 7;
    }
    void MeasureItem(LPMEASUREITEMSTRUCT mis) {
        wndLog.Add("child-measure");
        mis->itemHeight = 33;
    }
    DECLARE_MESSAGE_MAP()
};

// Reflected entries: these notifications sent to the parent with this child's id are handled here
// first.
BEGIN_MESSAGE_MAP(ReflectingButton, CWnd)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClickedReflect)
    ON_NOTIFY_REFLECT(NM_CLICK, OnNotifyReflect)
    ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

class OwnerDrawnTabs : public CTabCtrl {
public:
    // Owner-drawn tabs: WM_DRAWITEM sent to the parent for id 103 is passed on to this DrawItem.
    void DrawItem(LPDRAWITEMSTRUCT dis) override { wndLog.Add("tab-draw:" + std::to_string(dis->itemID)); }
};

class NotifiedParent : public CWnd {
protected:
    void OnPlainClicked() { wndLog.Add("parent-clicked"); }
    void OnParentNotify(NMHDR*, LRESULT* result) {
        wndLog.Add("parent-notify");
        *result = 9;
    }
    void OnRangeClicked(UINT id) { wndLog.Add("parent-range:" + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(NotifiedParent, CWnd)
    ON_BN_CLICKED(101, OnPlainClicked)
    ON_CONTROL_RANGE(BN_CLICKED, 110, 119, OnRangeClicked)
    ON_NOTIFY(NM_CLICK, 101, OnParentNotify)
    ON_NOTIFY(NM_CLICK, 102, OnParentNotify)
END_MESSAGE_MAP()

TEST(MessageMaps, NotificationsReflectToTheirControlElseReachTheParent) {
    NotifiedParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    CWnd plain;
    ReflectingButton reflecting;
    OwnerDrawnTabs tabs;
    CRect r(0, 0, 50, 20);
    // Created without WS_VISIBLE; every message below is sent directly rather than made by clicks.
    ASSERT_TRUE(plain.Create("BUTTON", "plain", WS_CHILD, r, &parent, 101));
    ASSERT_TRUE(reflecting.Create("BUTTON", "reflecting", WS_CHILD, r, &parent, 102));
    ASSERT_TRUE(tabs.Create(WS_CHILD | TCS_OWNERDRAWFIXED, r, &parent, 103));
    CWnd ranged;
    ASSERT_TRUE(ranged.Create("BUTTON", "ranged", WS_CHILD, r, &parent, 115));

    // Built by hand as sender, id and code; the maps pick their handler by the id and the NM_CLICK
    // code.
    NMHDR plainNotify{ plain.m_handle, 101, static_cast<UINT>(NM_CLICK) };
    NMHDR reflectNotify{ reflecting.m_handle, 102, static_cast<UINT>(NM_CLICK) };
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_TAB;
    draw.CtlID = 103;
    draw.itemID = 4;
    draw.hwndItem = tabs.m_handle;
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_BUTTON;
    measure.CtlID = 102;

    struct Case { const char* name; UINT message; WPARAM wParam; LPARAM lParam; LRESULT result; const char* log; };
    const Case cases[] = {
        { "command to parent", WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), reinterpret_cast<LPARAM>(plain.m_handle), 1, "parent-clicked" },
        { "command reflected", WM_COMMAND, MAKEWPARAM(102, BN_CLICKED), reinterpret_cast<LPARAM>(reflecting.m_handle), 1, "child-clicked" },
        { "command range", WM_COMMAND, MAKEWPARAM(115, BN_CLICKED), reinterpret_cast<LPARAM>(ranged.m_handle), 1, "parent-range:115" },
        { "notify to parent", WM_NOTIFY, 101, reinterpret_cast<LPARAM>(&plainNotify), 9, "parent-notify" },
        { "notify reflected", WM_NOTIFY, 102, reinterpret_cast<LPARAM>(&reflectNotify), 7, "child-notify" },
        { "draw reflected", WM_DRAWITEM, 103, reinterpret_cast<LPARAM>(&draw), TRUE, "tab-draw:4" },
        { "measure reflected", WM_MEASUREITEM, 102, reinterpret_cast<LPARAM>(&measure), TRUE, "child-measure" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wndLog.Clear();
        // For reflected cases the result is the child's: 7 rather than the parent's 9, and TRUE
        // for draw and measure.
        EXPECT_EQ(parent.SendMessage(c.message, c.wParam, c.lParam), c.result);
        EXPECT_EQ(wndLog.Joined(), c.log);
    }
    // The child's MeasureItem filled in the structure that was sent to the parent.
    EXPECT_EQ(measure.itemHeight, 33u);
    parent.DestroyWindow();
}

// Command-UI: a frame's menu items with and without handlers.
class UiFrame : public CFrameWnd {
public:
    // Read by OnUpdateB to set the check on item 202.
    bool checkB = true;

protected:
    void OnA() {}
    void OnUpdateB(CCmdUI* ui) {
        ui->Enable(false);
        ui->SetCheck(checkB ? 1 : 0);
    }
    void OnUpdateRenamed(CCmdUI* ui) { ui->SetText("Renamed"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(UiFrame, CFrameWnd)
    ON_COMMAND(201, OnA)
    ON_UPDATE_COMMAND_UI(202, OnUpdateB)
    ON_UPDATE_COMMAND_UI(204, OnUpdateRenamed)
END_MESSAGE_MAP()

TEST(CommandUi, MenuPopupItemsAskTheirTargets) {
    // Each setting of automatic enabling runs on a fresh frame.
    for (bool autoEnable : { true, false }) {
        SCOPED_TRACE(autoEnable);
        // Made with new and not deleted here; each pass ends it with DestroyWindow.
        auto* frame = new UiFrame;
        frame->m_bAutoMenuEnable = autoEnable;
        ASSERT_TRUE(frame->Create(nullptr, "ui", WS_OVERLAPPEDWINDOW));
        CMenu popup;
        popup.CreatePopupMenu();
        popup.AppendMenu(MF_STRING | MF_GRAYED, 201, "handled, starts grayed");
        popup.AppendMenu(MF_STRING, 202, "update handler");
        popup.AppendMenu(MF_STRING, 203, "no handler");
        popup.AppendMenu(MF_STRING, 204, "old text");
        // Sent as the system does before showing a popup: the frame asks each item's update
        // handler, and the automatic pass handles items that have none.
        frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.m_handle), 0);
        auto grayed = [&](UINT id) { return (popup.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
        // 201 has a command handler but no update handler: the automatic pass clears the gray it
        // started with; without that pass the gray stays.
        EXPECT_EQ(grayed(201), !autoEnable);    // enabled only by the automatic pass
        EXPECT_TRUE(grayed(202));
        EXPECT_TRUE(popup.GetMenuState(202, MF_BYCOMMAND) & MF_CHECKED);
        // 203 has no handler of either kind, so the automatic pass grays it.
        EXPECT_EQ(grayed(203), autoEnable);     // without automatic enabling it keeps its state
        CString text;
        popup.GetMenuString(204, text, MF_BYCOMMAND);
        // SetText in the update handler replaced the item's text.
        EXPECT_EQ(text, "Renamed");
        frame->DestroyWindow();
    }
}

}  // namespace
