#pragma once

// Interpolated lookup in a breakpoint table and its inverse, used by the table-driven
// mapping curves. A table holds N + 1 entries T[0] .. T[N] sampled at the positions
// 0, 1/N, ..., 1 of the normalised range; the entries are expected to increase.

namespace Velmora
{

// x: normalised position [0, 1] (values outside are clamped, NaN gives 0).
// table: N + 1 entries; n: N as a float (whole part used as the last index, N >= 1).
// Returns the interpolated table value at x N as a fraction of the table's span,
// (v - T[0]) / (T[N] - T[0]), in [0, 1] for an increasing table.
float BreakpointTableLookup(float x, const float* table, float n);

// u: fraction of the table's span [0, 1] (values outside are clamped, NaN gives 0).
// table, n: as for BreakpointTableLookup.
// Returns the normalised position x [0, 1] whose lookup gives u.
float BreakpointTableInverse(float u, const float* table, float n);

} // namespace Velmora
