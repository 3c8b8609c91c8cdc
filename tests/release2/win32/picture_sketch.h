// Sketches for the picture tests, built where no Windows header is seen (the engine's
// object headers and the system's drawing functions share names).
#pragma once
#include <cstdint>

struct GraphicsPort;
struct Sketch;
struct SketchObject;

// A new current sketch (the previous one kept for EndPictureSketch) holding one black
// segment, selected, from (x1, y1) to (x2, y2) between two hidden points.
Sketch* BeginSegmentSketch(double x1, double y1, double x2, double y2);
void EndPictureSketch(Sketch* sketch);
// Adds a caption of plain text (a line break starts a new row) with its corner at (x, y)
// to the current sketch, in black and selected; false when it could not be made.
bool AddPictureCaption(const char* text, int32_t x, int32_t y);
// The same with a caption written in the layout language (scripts, overmarks, delimiters).
bool AddPictureLayoutCaption(const char* layoutText, int32_t x, int32_t y);
// Adds a square coordinate system with its origin at (x, y), made as Define Coordinate
// System makes one from a selected point and a length: the length holds `unit` of the
// sketch's distance unit, so a unit far from 1 gives the axes tick numbers with a power
// of ten. The selection is left empty; the system, or null when it could not be made.
SketchObject* AddPictureCoordSystem(double x, double y, double unit);
// Draws the text of a caption alone on `port`, its left at x and its first baseline at
// y, at `scale` as a picture pass does: every piece measured again on the port in fonts
// `scale` times the screen's, with the drawing metrics (gaps, bars) scaled as the pass
// scales them. The screen measures the caption again when it next draws it.
void DrawCaptionTextAt(GraphicsPort* port, SketchObject* caption, int32_t x, int32_t y, double scale);
