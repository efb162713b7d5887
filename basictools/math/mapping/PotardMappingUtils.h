#pragma once
// The curve factory: a mapping tag such as "X(2)", "BipolarVariableCenterInvPow(3,0.25)" or
// "QuenlarTable(Qlar50Herz)" to its shared curve, and the tag parsing it is built on.

#include "basictools/math/mapping/IPotardMapping.h"
#include "basictools/math/mapping/Mapping.h"

#include <cstdint>
#include <string>

/** The curve for a mapping tag: "Name" or "Name(order)" or "Name(order,centre)" with a curve name
    of MappingNames.h, or "QuenlarTable(table)". Equal tags share one curve object, which lives
    until the module unloads; never null. Throws Velmora::CException on a malformed tag or an
    unknown name. May be called from any thread. */
Velmora::MappingTools::IPotardMapping* CreatePotardMapping(const std::string& tag);

namespace PotardMappingUtils {

/** The curve name of a tag: the text before the last "(", or the whole tag without one. */
std::string MappingTypeName(const std::string& tag);

/** The arguments of "Name(order)" or "Name(order,centre)"; without "(" order 1 and centre 0.5,
    without "," centre 0.5. The closing parenthesis is assumed, not checked. Numbers are read as
    standard float texts: leading blanks skipped, trailing text ignored. Throws
    Velmora::CException when a number cannot be read. */
void ParseOrderAndCenter(const std::string& tag, float& order, float& center);

/** Index 0..6 into Velmora::Quenlar::kQuenlarTables of the table named between the last "(" and
    the last ")", or 7 when no table has that name. Throws Velmora::CException when either
    parenthesis is missing. */
std::int32_t QuenlarTableIndex(const std::string& tag);

/** `x` as a control shows it: rounded (halves away from zero) to the mapping's precision, or to
    its fine precision when `fine`, and printed with that many decimals. An automatic precision
    (-1) gives 2 decimals for 0, 3 below 1 in magnitude, 2 below 10, 1 below 100 and 0 above.
    Independent of the process locale. */
std::string FormatValue(const Velmora::MappingTools::Mapping& mapping, float x, bool fine);

/** The part of `x` that only the fine precision shows: FormatValue (fine) minus FormatValue
    (normal), both read back as numbers. */
float FineResidue(const Velmora::MappingTools::Mapping& mapping, float x);

/** A text FormatValue wrote, read back (0 for a text that holds no number). */
float ReadFormattedValue(const std::string& text);

} // namespace PotardMappingUtils
