/*
 * Installs the engine entries of the later-release table. The undo and command entries come from
 * their own adders, and each remaining engine slot gets one function. One of those functions is a
 * menu predicate that answers only for kPredicateType15Source.
 */
#include "release2/engine/engine_forms.h"

#include "engine/interact/construction_commands.h"
#include "engine/interact/menu_rules.h"
#include "release2/engine/command_forms.h"
#include "release2/engine/engine_revisions.h"
#include "release2/engine/later_undo.h"
#include "release2/engine/legacy_helpers.h"
#include "release2/engine/plot_table_data.h"
#include "release2/engine/text_stacking.h"
#include "release2/engine/tool_prompts.h"
#include "release2/engine/undo_text.h"

namespace {

// The new predicate sits right after the base menu-rule predicates, and the build fails if that
// count no longer matches it.
static_assert(kPredicateType15Source == kMenuRulePredicateCount);

// Returns 1 or 0 for the one predicate it knows and -1 for every other. The second argument is
// ignored.
int32_t LaterMenuPredicate(uint32_t predicate, uint32_t) {
    if (predicate == kPredicateType15Source) return IsType15Source() ? 1 : 0;
    return -1;
}

}  // namespace

void AddEngineForms(LaterReleaseForms* forms) {
    AddUndoForms(forms);
    AddCommandForms(forms);
    forms->engine.shiftEnter = StackSelectedTextObjects;
    forms->engine.labelColorImage = AutoLabelNewObject;
    forms->engine.undoMenuText = BuildTypedUndoMenuText;
    forms->engine.toolMatchPrompt = ToolMatchPromptText;
    forms->engine.highlightStepRow = HighlightStepObject;
    forms->engine.sameCalculation = IsSameCalculation;
    forms->engine.menuPredicate = LaterMenuPredicate;
    forms->engine.legacyHelperObjects = CreateLegacyHelperObjects;
    forms->engine.fitCoordSystemUnits = FitCoordSystemUnits;
}
