// The rounded constants the engine computes with. They are deliberately not the
// exact machine values: stored sketches and measured values were produced with
// these, so geometry, measurements, conversions and the expression language's pi and e
// must keep using them.
#pragma once

constexpr double kPi               = 3.1415926535898;
constexpr double kTwoPi            = 6.2831853071796;
constexpr double kHalfPi           = 1.5707963267949;
constexpr double kQuarterPi        = 0.78539816339745;
constexpr double kFifteenDegrees   = 0.26179938779915;      // pi / 12
constexpr double kDegreesPerRadian = 57.295779513082195;
constexpr double kRadiansPerDegree = 0.017453292519943334;
constexpr double kTwelveOverPi     = 3.8197186342054796;    // radians to fifteen-degree steps
constexpr double kTurnsPerRadian   = 0.15915494309189498;   // 1 / (2 pi)
constexpr double kE                = 2.7182818284591;

// The nearest double to 180 / pi. Only the reader of compact (handheld) direction
// records converts with it: their angles were made that way.
constexpr double kExactDegreesPerRadian = 57.29577951308232;
