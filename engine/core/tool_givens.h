// The given table of a custom tool's sketch.
#pragma once

struct Sketch;

// Orders the sketch's givens so that those matched automatically (their label is used
// in custom tools: a marked coordinate system, a named object) come before the others,
// each group keeping its order.
void SortToolGivens(Sketch* sketch);

// Gives each given of a tool's sketch its place among the givens as its given index, the
// mark that tells a given from the tool's other objects whenever no copy is being made
// from the sketch.
void NumberToolGivens(Sketch* sketch);
