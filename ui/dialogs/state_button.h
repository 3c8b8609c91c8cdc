// Owner-drawn controls whose face shows a formatted-text layout (a formula, a unit, a
// symbol): a button, set smaller until it fits, and a static text.
#pragma once

#include "classlib/dialog_controls.h"

struct LayoutNode;

class StateButton : public CButton {
public:
    explicit StateButton(UINT id) : id_(id) {}
    ~StateButton() override;

    // Keeps the tree (freeing the one before) and redraws; true when a tree is set.
    bool SetLayout(LayoutNode* tree);
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

    LayoutNode* layout = nullptr;
    UINT Id() const { return id_; }

private:
    UINT id_;
};

// An owner-drawn static (SS_OWNERDRAW) that shows a layout in the control's font, centred,
// on its parent's background for statics, and greyed while the control is disabled. Each
// glyph is drawn in its own font: text runs in the control's, symbols in the symbol font.
class LayoutStatic : public CWnd {
public:
    ~LayoutStatic() override;

    // Takes over the dialog's control `id` (once per dialog window).
    bool AttachItem(HWND dialog, int id);
    // Keeps the tree (freeing the one before) and redraws; true when a tree is set.
    bool SetLayout(LayoutNode* tree);

    LayoutNode* layout = nullptr;

protected:
    bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
