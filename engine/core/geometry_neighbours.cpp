/*
 * Thin bodies for the calls that point, straight and circle constructions make on their
 * neighbours. The two unit conversions pass the value with the current sketch's unit to the units
 * service. The coordinate frame is copied out of the system's class data, and relayout hands the
 * object to label placement.
 */
#include "engine/core/geometry_neighbours.h"

#include <cmath>

#include "engine/core/marks.h"
#include "engine/core/object_tables.h"
#include "engine/core/services/coord_systems.h"
#include "engine/core/services/object_labels.h"
#include "engine/core/sketch.h"
#include "engine/core/sketch_object.h"
#include "engine/core/units.h"

namespace {

// The mark slot of the marked coordinate system.

}  // namespace

double DistanceFromSketchUnits(double value) {
    return FromDistanceUnits(&value, CurrentSketchDistanceUnit());
}

double AngleFromSketchUnits(double value) { return AngleToRadians(&value, CurrentSketchAngleUnit()); }

// Copies the three fields of the system's coordinate-system data and answers true in every case.
bool CoordinateFrame(const SketchObject* system, RealPoint* origin, double* unitX,
                     double* unitY) {
    const CoordSystemData* f = CoordSystemOf(system);
    *origin = f->origin;
    *unitX = f->unitX;
    *unitY = f->unitY;
    return true;
}

void RelayoutObjectLabel(SketchObject* object) { PlaceObjectLabel(object); }
