/*
 * Builds the Undo or Redo menu item text by filling the menu item's caret arguments from the
 * current sketch's latest undo or redo record. Without a sketch or record, all three arguments
 * stay empty.
 */
#include "release2/engine/undo_text.h"

#include <cstring>

#include "engine/core/services/string_groups.h"
#include "engine/core/services/undo.h"
#include "engine/core/sketch.h"
#include "engine/interact/undo.h"
#include "engine/text/string_groups.h"
#include "release2/text/typed_caret_args.h"

namespace {

constexpr int32_t kUndoItemText = 50;
constexpr uint32_t kUndoTextLength = 254;

}  // namespace

void BuildTypedUndoMenuText(char* text, int32_t textIndex) {
    const Sketch* sketch = CurrentSketch();
    // Item kUndoItemText reads the undo position; any other index reads the redo position.
    const UndoRecord* record =
        !sketch ? nullptr : textIndex == kUndoItemText ? sketch->undoPosition : sketch->redoPosition;
    CaretArg args[3] = {
        { kCaretArgText, 0, 0, "", nullptr },
        { kCaretArgText, 0, 0, "", nullptr },
        { kCaretArgText, 0, 0, "", nullptr },
    };
    if (record) {
        const uint16_t index = UndoRecordNameIndex(record);
        // A negative noun leaves the third argument empty. For example, noun 7 gives kind
        // kFirstNounKind + 2 and form 7 % 3 = 1.
        const int16_t noun = UndoRecordNounIndex(record);
        if (const char* own = UndoRecordNameText(record)) args[0].text = own;
        else args[0].text = GroupText(kGroupUndoNames, index & ~kHiddenNameBit);
        // The hidden bit is masked off for the name lookup; when it is set, the second argument
        // gets the hidden-name item.
        if (index & kHiddenNameBit) args[1].text = GroupText(kGroupUndoNames, kHiddenNameItem);
        // The stored noun is a group 0 item of the shared numbering: three per kind.
        if (noun >= 0) args[2] = { kCaretArgKindNoun, noun / 3 + kFirstNounKind, noun % 3 == kNounPlural ? 1 : 0,
                                   nullptr, nullptr };
    }
    // The destination holds kUndoTextLength plus one bytes, the extra one for the NUL.
    SubstituteCaretArgs(GroupText(kGroupMenuItems, textIndex), text, args, 3, kUndoTextLength + 1);
}
