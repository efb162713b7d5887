#pragma once
// Names of the mapping curves, as written in mapping tags ("X(2)", "QuenlarTable(Qlar50Herz)").

namespace Velmora::MappingTools {

inline constexpr char kMappingLinear[] = "linear";
inline constexpr char kMappingX[] = "X";
inline constexpr char kMappingInvX[] = "InvX";
inline constexpr char kMappingExp[] = "Exp";
inline constexpr char kMappingBipolarExp[] = "BipolarExp";
inline constexpr char kMappingBipolarX[] = "BipolarX";
inline constexpr char kMappingBipolarVariableCenterInvPow[] = "BipolarVariableCenterInvPow";
inline constexpr char kMappingPotA[] = "PotA";
inline constexpr char kMappingEnveloppeTime[] = "EnveloppeTime";
inline constexpr char kMappingMixerTime[] = "MixerTime";
inline constexpr char kMappingQuenlarTable[] = "QuenlarTable";
/** Values at evenly spaced positions, "Points(20;350;20000)": the final value, straight between. */
inline constexpr char kMappingPoints[] = "Points";

} // namespace Velmora::MappingTools
