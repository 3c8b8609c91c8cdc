// The frame of one document window inside the main frame. Its client is a splitter of
// sketch views with the page tabs; it opens maximised when asked, keeps the engine
// document's stored window size up to date and titles itself after the current page.
#pragma once
#include <cstdint>

#include "classlib/mdi.h"
#include "ui/frames/yrn_splitter.h"
#include "ui/portable/window_fit.h"

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame();

    bool OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    void ActivateFrame(int showCommand = -1) override;
    void OnUpdateFrameTitle(bool addToTitle) override;

    CYrnSplitter* Splitter() { return &m_splitter; }
    // Shows the window at the place and size its user gave it, or, where the main frame's
    // client area has become too small for that (ShownPlace), brought within reach there;
    // the user's place is kept for when the area grows again. Icons and a maximised window
    // are left alone.
    void KeepInReach();
    // The program's own sizing of the window (to its document's stored size): the window
    // takes that outer size as its user's, where it stands.
    void SizeForUser(int32_t width, int32_t height);

    // Set once the frame was sized to the document's stored window size.
    uint8_t m_sizedToDocument = 0;
    // The page part the title routine appended last (" - 2", " - Name"), so that
    // retitling takes off exactly that and never a part of the document's own name.
    CString m_pageSuffix;

protected:
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
    void OnSize(UINT type, int cx, int cy);
    void OnWindowPosChanged(WINDOWPOS* pos);
    DECLARE_MESSAGE_MAP()

private:
    void RememberWindowSize();
    // The window's outer rectangle in the client area's coordinates, and that area's size.
    WindowPlace PlaceNow() const;
    ClientRoom RoomNow() const;
    // The place the user gave the window; until the user moves or sizes it, the place the
    // system gave it (its restored place when it is maximised or an icon).
    WindowPlace UserPlace();

    // Where and how large the user made the window when not maximised or an icon, and the
    // size of the client area then (kNoUserRoom when the place was not the user's choice).
    WindowPlace m_userPlace{};
    ClientRoom m_userRoom = kNoUserRoom;
    bool m_hasUserPlace = false;
    // The place last seen, and whether the window was neither maximised nor an icon then:
    // a change from those states to a plain window is a restore.
    WindowPlace m_seenPlace{};
    bool m_seenPlain = true;
    // Set while the frame moves the window itself, which is no choice of the user's.
    bool m_placing = false;

    CYrnSplitter m_splitter;
};
