// figlate's undo entries past the shared types (a caption's wrap-width drag, a labelling):
// one handler and one release for all of them, chosen by the entry's type.
#pragma once
#include <cstdint>

struct LaterReleaseForms;
struct UndoEntry;

// Both directions; an entry of a type figlate does not know does nothing.
int32_t ReplayLaterUndoEntry(const UndoEntry& entry, int32_t direction);
void    ReleaseLaterUndoEntry(const UndoEntry& entry);

// Sets the two undo entries of the forms.
void AddUndoForms(LaterReleaseForms* forms);
