#pragma once

namespace hv {

// The rounding of every coordinate a native builder stores: to float, cut down (towards minus infinity)
// to a multiple of 0.0001, then to seven significant digits. 0.49999 gives 0.4999, −0.00001 gives
// −0.0001, 12345.67891 gives 12345.6796875. Magnitudes of 2^52/10^4 and more, and NaN, skip the cut.
float roundBuilderCoordinate(double value);

// The same through snprintf "%.7g" and strtof in the "C" locale: the reference the faster text
// conversion above must match bit for bit.
float roundBuilderCoordinateWithPrintf(double value);

} // namespace hv
