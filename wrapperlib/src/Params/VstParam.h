#pragma once
// VstParam: a host-visible parameter of the edit controller. It is at once the VST3 SDK's
// parameter (which the SDK's edit controller shows to the host: title, units, step count, flags,
// the normalised value) and a BaseParameter with listeners. It converts between normalised
// values, plain values and display texts: a discrete parameter through its item texts, a
// continuous one through its value mapping.
//
// The normalised value lives in the SDK part; GetValue refreshes the float copy listeners see.
// The conversions read only what construction fixed, so the host may call them on its thread.

#include <cstdint>
#include <string>
#include <vector>

#include "basictools/math/mapping/Mapping.h"
#include "public.sdk/source/vst/vstparameters.h"
#include "wrapperlib/src/Params/BaseParameter.h"

namespace Velmora::WrapperLib {

class VstParam : public Steinberg::Vst::Parameter, public BaseParameter
{
public:
    /** The edit controller passes the descriptor's display name, unit text, default, VST flags,
        items, VST unit id and mapping. The step count is the item count minus 1 (0 for fewer
        than two items). */
    VstParam(std::uint32_t paramId, bool discrete, const std::string& name, const std::string& unit,
             float defaultNormalized, std::int32_t flags, const std::vector<std::string>& itemTexts,
             std::int32_t unitId, const MappingTools::Mapping& mapping);
    ~VstParam() override;

    /** Renames the parameter: its name, title and short title. */
    void SetName(const std::string& name);

    /** Discrete: the item text (UTF-8 to UTF-16, std::range_error for invalid UTF-8); continuous:
        the mapped value with four decimals in the C form, whatever the process's locale. Cut to
        127 code units. A null buffer: nothing. */
    void toString(Steinberg::Vst::ParamValue valueNormalized, Steinberg::Vst::String128 string) const override;

    /** The whole text as ReadValueText reads it over what the parameter keeps of its descriptor:
        discrete, an item text or an index 0 .. step count in digits; continuous, one number (a
        decimal point or comma), optionally with the parameter's unit, or a key's note name.
        False, output untouched, for any other text. */
    bool fromString(const Steinberg::Vst::TChar* string, Steinberg::Vst::ParamValue& valueNormalized) const override;

    /** Discrete: the item index (n x v truncated, limited to 0 .. n - 1); continuous: the normalised
        value itself (its text shows the mapped value). */
    Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue valueNormalized) const override;

    /** Discrete: the truncated index / (n - 1), not clamped; continuous: the value itself. */
    Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plainValue) const override;

    /** The SDK value as a float. */
    const ParamValue& GetValue() override;

    /** Change types 0 and 1 (state) overwrite the SDK value as given, unclamped and unannounced;
        every other type goes through setNormalized (clamped, announced when it changes). */
    void OnValueSet(const ParamValue& value, std::int32_t changeType) override;

    const MappingTools::Mapping& GetMapping() const { return mMapping; }

    // The SDK's own FObject bookkeeping, named once for the two bases.
    OBJ_METHODS(VstParam, Steinberg::Vst::Parameter)

private:
    MappingTools::Mapping mMapping; ///< copy; the curve is shared, not owned
};

} // namespace Velmora::WrapperLib
