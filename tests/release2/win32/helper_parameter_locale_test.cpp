// figlate's own parameters (an older document's helpers) under a locale whose decimal
// separator is a comma: each holds its number.
#include "release2/engine/legacy_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/calc/measurements.h"
#include "support/win32/comma_locale.h"
#include "tests/engine/core/sketch_fixture.h"

namespace {

using CommaHelperParameters = UnderCommaLocale<SketchTest>;

TEST_F(CommaHelperParameters, HoldTheirNumbers) {
    for (double value : { 2.0, 1.5, -0.25, 0.000012, 1234567890.0 }) {
        SCOPED_TRACE(value);
        SketchObject* p = CreateHelperParameter(kHelperParameterKind, value);
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(CalculationValue(p), value, std::fabs(value) * 1e-12);
    }
}

}  // namespace
