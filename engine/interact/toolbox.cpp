/*
 * Keeps the installed toolbox layout, a flat array of 8-byte entries in which each group is
 * followed directly by its members, and turns its selection into the current tool. InstallToolbox
 * validates a layout through ValidateGroup, which fills the visibility field c of every tool and
 * group, then stores it in gLayout and lets ChooseCurrentTool pick a tool. Queries and selection
 * name entries by 1-based item and member numbers counted over visible entries only, and
 * VisibleMember and SkipEntry turn these into array indices on each call. The header entry holds
 * the selected item and member, and each group's d remembers its last selected member.
 */
#include "engine/interact/toolbox.h"

#include <cstring>
#include <iterator>

#include "engine/core/memory.h"
#include "engine/core/services/custom_tools.h"
#include "engine/core/services/user_interface.h"
#include "engine/core/sketch.h"
#include "engine/interact/current_tool.h"

namespace {

// Header, top-level group of six; the arrows, point, compass, the straight objects,
// text and the custom-tool button. The default entry is the translate arrow.
const ToolboxEntry kDefaultLayout[] = {
    { kToolboxHeader, 3, 0, 0 },
    { kToolboxGroup,  6, 0, 0 },
    { kToolboxGroup,  3, 0, 0 },
    { kToolboxTool,   kToolTranslateArrow, 0, 0 },
    { kToolboxTool,   kToolRotateArrow, 0, 0 },
    { kToolboxTool,   kToolDilateArrow, 0, 0 },
    { kToolboxTool,   kToolPoint, 0, 0 },
    { kToolboxTool,   kToolCompass, 0, 0 },
    { kToolboxGroup,  3, 0, 0 },
    { kToolboxTool,   kToolSegment, 0, 0 },
    { kToolboxTool,   kToolRay, 0, 0 },
    { kToolboxTool,   kToolLine, 0, 0 },
    { kToolboxTool,   kToolText, 0, 0 },
    { kToolboxTool,   kToolCustomButton, 0, 0 },
};
// Fourteen entries of 8 bytes each; DefaultToolboxLayoutSize and CopyDefaultToolboxLayout both use
// this byte count.
static_assert(sizeof kDefaultLayout == 112);

// The top-level group always sits right after the header, at index 1.
constexpr int32_t kTopGroup = 1;
constexpr uint16_t kMinGroupMembers = 2;
constexpr uint16_t kMaxGroupMembers = 100;

// Not owned here: InstallToolbox hands the previous layout back to its caller.
ToolboxEntry* gLayout = nullptr;
// ChooseCurrentTool selects with fall-back; a tool that cannot start never sends it back
// into itself.
bool gChoosing = false;

// Validates the group at `at`; answers the index after its last member, or -1 when the
// layout is damaged. *unavailable is set for an entry that cannot be shown.
int32_t ValidateGroup(ToolboxEntry* layout, int32_t at, bool* unavailable) {
    ToolboxEntry& group = layout[at];
    if (group.type != kToolboxGroup || group.b < kMinGroupMembers || group.b > kMaxGroupMembers)
        return -1;
    // Visible count restarts at zero and the remembered member resets to the first, so a layout
    // validated again starts afresh.
    group.c = 0;
    group.d = 1;
    int32_t next = at + 1;
    for (uint16_t m = 0; m < group.b; ++m) {
        ToolboxEntry& e = layout[next];
        switch (e.type) {
        case kToolboxTool:
            // An unavailable tool keeps its id in b but gets 0 in c, which hides it from
            // VisibleMember.
            e.c = IsToolAvailable(e.b) ? e.b : 0;
            ++next;
            break;
        case kToolboxGroup:
            // A nested group counts when it shows a member; the walk goes on after its
            // last member either way.
            next = ValidateGroup(layout, next, unavailable);
            if (next < 0) return -1;
            break;
        case kToolboxCustomTools:
            // ToolboxAllowsCustomTools always answers false, so every custom-tools entry is hidden
            // and makes InstallToolbox report kResultSomeToolsUnavailable.
            e.c = ToolboxAllowsCustomTools(e.b, nullptr) ? 1 : 0;
            ++next;
            break;
        default:
            return -1;
        }
        // For a nested group e still names the group entry, whose c the recursive call just set; a
        // group with no visible member is hidden in its parent.
        if (e.c != 0) ++group.c;
        else *unavailable = true;
    }
    return next;
}

// The index after the entry and, for a group, all its members.
int32_t SkipEntry(const ToolboxEntry* layout, int32_t at) {
    if (layout[at].type != kToolboxGroup) return at + 1;
    int32_t next = at + 1;
    // Nested groups are skipped recursively; in the default layout the arrows group at index 2
    // ends at 6.
    for (uint16_t m = 0; m < layout[at].b; ++m) next = SkipEntry(layout, next);
    return next;
}

// The n-th (1-based) visible direct member of the group at `group`; -1 for none.
int32_t VisibleMember(const ToolboxEntry* layout, int32_t group, int32_t n) {
    if (n < 1) return -1;
    int32_t at = group + 1;
    for (uint16_t m = 0; m < layout[group].b; ++m) {
        // Hidden members are stepped over but not counted. Default layout: top-level items sit at
        // indices 2, 6, 7, 8, 12 and 13; with the arrows group visible and the point at 6 hidden,
        // item 2 is the compass at 7.
        if (layout[at].c != 0 && --n == 0) return at;
        at = SkipEntry(layout, at);
    }
    return -1;
}

// The entry of (item, member); member kToolboxNone is the item itself.
int32_t EntryOf(int32_t item, int32_t member) {
    if (!gLayout || item == kToolboxNone) return -1;
    const int32_t at = VisibleMember(gLayout, kTopGroup, item);
    if (at < 0 || member == kToolboxNone) return at;
    // Only a group item has members; a member number on any other item finds nothing.
    if (gLayout[at].type != kToolboxGroup) return -1;
    return VisibleMember(gLayout, at, member);
}

int32_t ToolOfEntry(int32_t at) {
    const ToolboxEntry& e = gLayout[at];
    switch (e.type) {
    case kToolboxTool: return e.c;
    case kToolboxCustomTools: return kToolCustom;
    case kToolboxGroup: {
        // A group stands for the tool of its remembered member, following nested groups down; 0
        // when that member is no longer visible.
        const int32_t member = VisibleMember(gLayout, at, e.d);
        return member < 0 ? 0 : ToolOfEntry(member);
    }
    default: return 0;
    }
}

}  // namespace

bool IsToolAvailable(int32_t tool) { return tool >= 1 && tool <= 11 && tool != 9; }

bool ToolboxAllowsCustomTools(uint16_t, const void*) { return false; }

uint32_t DefaultToolboxLayoutSize() { return sizeof kDefaultLayout; }

ToolboxEntry* CopyDefaultToolboxLayout() {
    // A mutable copy is needed because validation writes c and d into the layout it checks.
    auto* copy = static_cast<ToolboxEntry*>(AllocMemory(sizeof kDefaultLayout, 0));
    if (copy) std::memcpy(copy, kDefaultLayout, sizeof kDefaultLayout);
    return copy;
}

const ToolboxEntry* InstalledToolbox() { return gLayout; }

ResultCode InstallToolbox(ToolboxEntry* layout, ToolboxEntry** previous) {
    *previous = nullptr;
    bool unavailable = false;
    if (layout) {
        // Validation writes c and d into the given layout before it is accepted; the header's
        // default index b is not checked.
        if (layout[0].type != kToolboxHeader || ValidateGroup(layout, kTopGroup, &unavailable) < 0)
            return kResultDamaged;
        if (layout[kTopGroup].c == 0) return kResultNoToolAvailable;
    }
    *previous = gLayout;
    // The arrow is made current while no layout is installed, so nothing reached from
    // SetCurrentTool sees the old or the new layout.
    gLayout = nullptr;
    SetCurrentTool(kToolTranslateArrow);
    gLayout = layout;
    if (layout) {
        // Selection starts empty so ChooseCurrentTool picks the default entry or the first item.
        layout[0].c = kToolboxNone;
        layout[0].d = kToolboxNone;
        ChooseCurrentTool();
    }
    RefreshToolboxBar();
    // The layout is installed even then; hidden entries inside nested groups also count.
    return unavailable ? kResultSomeToolsUnavailable : kResultOK;
}

uint16_t ToolboxItemField(int32_t item) {
    const int32_t at = EntryOf(item, kToolboxNone);
    return at < 0 ? 0 : gLayout[at].c;
}

bool ToolboxItemInfo(int32_t item, int32_t member, int32_t* tool, bool* isCurrent,
                     bool* hasMembers, int32_t* customArgument) {
    const int32_t at = EntryOf(item, member);
    if (at < 0) return false;
    const ToolboxEntry& e = gLayout[at];
    if (tool) *tool = ToolOfEntry(at);
    if (customArgument) *customArgument = e.type == kToolboxCustomTools ? e.b : 0;
    // A group with a single visible member has no pop-out.
    if (hasMembers) *hasMembers = e.type == kToolboxGroup && e.c > 1;
    if (isCurrent) {
        *isCurrent = gLayout[0].c == item &&
                     (member == kToolboxNone || gLayout[0].d == member);
    }
    return true;
}

void GetToolboxSelection(int32_t* item, int32_t* member) {
    *item = gLayout ? gLayout[0].c : kToolboxNone;
    *member = gLayout ? gLayout[0].d : kToolboxNone;
}

int32_t ToolboxVisibleCount(int32_t item) {
    if (!gLayout) return 0;
    const int32_t at = item == kToolboxNone ? kTopGroup : EntryOf(item, kToolboxNone);
    if (at < 0 || gLayout[at].type != kToolboxGroup) return 0;
    int32_t n = 0;
    while (VisibleMember(gLayout, at, n + 1) >= 0) ++n;
    return n;
}

bool ToolboxFindTool(int32_t tool, int32_t* item, int32_t* member) {
    if (!gLayout) return false;
    for (int32_t i = 1;; ++i) {
        const int32_t at = VisibleMember(gLayout, kTopGroup, i);
        if (at < 0) return false;
        const ToolboxEntry& e = gLayout[at];
        // Only direct tool members of a top-level group are searched; a group nested inside a
        // group is not entered.
        if (e.type == kToolboxGroup) {
            for (int32_t m = 1;; ++m) {
                const int32_t in = VisibleMember(gLayout, at, m);
                if (in < 0) break;
                if (gLayout[in].type == kToolboxTool && gLayout[in].c == tool) {
                    *item = i;
                    *member = m;
                    return true;
                }
            }
        } else if (e.type == kToolboxTool && e.c == tool) {
            *item = i;
            *member = kToolboxNone;
            return true;
        }
    }
}

void SelectToolboxEntry(int32_t item, int32_t member, bool fallBack) {
    if (!gLayout) return;
    ToolboxEntry& header = gLayout[0];
    int32_t at = EntryOf(item, member);
    // An unknown position becomes none, which selects the translate arrow below.
    if (at < 0) item = member = kToolboxNone;
    if (at >= 0 && gLayout[at].type == kToolboxGroup && member == kToolboxNone) {
        // A group chosen as a whole opens at its remembered member, which also becomes the
        // recorded member.
        member = gLayout[at].d;
        at = VisibleMember(gLayout, at, member);
        if (at < 0) item = member = kToolboxNone;
    } else if (at >= 0 && member != kToolboxNone && gLayout[at].type == kToolboxGroup) {
        item = member = kToolboxNone;  // groups in pop-out groups are not selectable
        at = -1;
    }
    // No entry means the translate arrow.
    const int32_t tool = at < 0 ? kToolTranslateArrow : ToolOfEntry(at);
    // Nothing would change, so the bar is not refreshed either.
    if (header.c == item && header.d == member && CurrentToolId() == tool) return;
    if (at < 0) {
        header.c = header.d = kToolboxNone;
        SetCurrentTool(kToolTranslateArrow);
    } else if (!SetCurrentTool(tool)) {
        if (fallBack) {
            header.c = header.d = kToolboxNone;
            SetCurrentTool(kToolTranslateArrow);
        } else {
            // Choosing again calls back here with fallBack true, and gChoosing blocks deeper
            // nesting, so this cannot loop.
            ChooseCurrentTool();
        }
        RefreshToolboxBar();
        return;
    } else {
        header.c = static_cast<uint16_t>(item);
        header.d = static_cast<uint16_t>(member);
        // The group item remembers the member, so selecting the group later, or ToolOfEntry on it,
        // gives the same tool.
        if (member != kToolboxNone) gLayout[EntryOf(item, kToolboxNone)].d = static_cast<uint16_t>(member);
    }
    RefreshToolboxBar();
}

void SelectToolboxItem(int32_t item, int32_t member) {
    Sketch* previous = nullptr;
    // The sketch current before is handed back and restored once the selection is done.
    SetCurrentSketch(gEngine.frontSketch, &previous);
    SelectToolboxEntry(item, member, false);
    SetCurrentSketch(previous, nullptr);
}

bool ChooseCurrentTool() {
    // Re-entry during its own SelectToolboxEntry returns false and changes nothing.
    if (gChoosing) return false;
    const int32_t toolBefore = CurrentToolId();
    if (!gLayout) {
        if (toolBefore == kToolTranslateArrow) return false;
        SetCurrentTool(kToolTranslateArrow);
        return true;
    }
    const uint16_t itemBefore = gLayout[0].c, memberBefore = gLayout[0].d;
    gChoosing = true;
    // Where the default entry shows, as item and member.
    int32_t item = kToolboxNone, member = kToolboxNone;
    // The header's b is an array index, compared with the indices VisibleMember returns. Default
    // layout: b = 3, the translate arrow, found as item 1, member 1.
    const int32_t wanted = gLayout[0].b;
    for (int32_t i = 1; item == kToolboxNone; ++i) {
        const int32_t at = VisibleMember(gLayout, kTopGroup, i);
        if (at < 0) break;
        if (at == wanted) item = i;
        for (int32_t m = 1; item == kToolboxNone && gLayout[at].type == kToolboxGroup; ++m) {
            const int32_t in = VisibleMember(gLayout, at, m);
            if (in < 0) break;
            if (in == wanted) {
                item = i;
                member = m;
            }
        }
    }
    // Default entry hidden or not found: item 1, which for a group means its remembered member.
    if (item == kToolboxNone && VisibleMember(gLayout, kTopGroup, 1) >= 0) item = 1;
    // fallBack true keeps a tool that cannot start from calling this function again.
    SelectToolboxEntry(item, member, true);
    gChoosing = false;
    // True when item, member or current tool differs from what it was on entry.
    return gLayout[0].c != itemBefore || gLayout[0].d != memberBefore || CurrentToolId() != toolBefore;
}

int32_t ToolboxSelectCustomTool() {
    int32_t item = 0, member = 0;
    // No visible custom button gives 0.
    if (!ToolboxFindTool(kToolCustomButton, &item, &member)) return 0;
    // When the button is the current selection, the toolbox chooses again from its default entry.
    if (gLayout[0].c == item && (member == kToolboxNone || gLayout[0].d == member)) ChooseCurrentTool();
    // The selected item number, 0xFFFF when nothing is selected.
    return gLayout[0].c;
}
