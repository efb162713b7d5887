#pragma once
// The check of a parameter value read from outside (a host's state or chunk, a preset file)
// before it is applied: the reader may hand over any float.

namespace Velmora::WrapperLib {

enum class StoredValue { kKept, kClamped, kRefused };

/** kRefused for a value that is not a finite number (the caller applies the parameter's default
    instead); a `normalised` (host-visible) value outside 0..1 is clamped into it (kClamped);
    otherwise kKept, the value untouched. */
StoredValue CheckStoredValue(float& value, bool normalised);

} // namespace Velmora::WrapperLib
