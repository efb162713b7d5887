#pragma once
// ParamMappingMgr: the macro and mapping pages of the edit controller. This part reads the
// mapping configuration file "mapping.pref.xml" of the resources folder: for every family of
// mapping parameters (the parameters that hold which parameter a control drives) the destinations
// a user may choose from, by page (one page, one per instrument, or one per slot), whether an unset
// mapping takes a destination by default, and the prefixes shown before a destination's name.
// The families are read once, on the message thread, during the controller's initialisation.

#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

namespace Velmora
{
namespace WrapperLib
{

struct MappingDestination
{
    std::string mName;        ///< the destination parameter's name in the content description
    bool mSelectable = true;  ///< offered in the choice list; still counts for default mappings
};

struct MappingFamily
{
    static constexpr std::int32_t kKindDest = 0;       ///< one page
    static constexpr std::int32_t kKindInstrument = 1; ///< a page per instrument identifier 0-19
    static constexpr std::int32_t kKindSlot = 2;       ///< a page per slot
    static constexpr std::int32_t kDestSlotCurrent = -1; ///< destinations in the mapped parameter's slot
    static constexpr std::int32_t kDestSlotAny = -2;     ///< a destination identifier of any slot

    std::string mName;
    std::int32_t mKind = kKindDest;
    std::vector<std::vector<MappingDestination>> mPages;
    bool mDefaultMapping = true;
    std::vector<std::string> mPrefixes = std::vector<std::string>(3); ///< slots 0, 1 and 2
    bool mAllowEmpty = true;
    std::int32_t mDestSlot = kDestSlotCurrent;
};

class ParamMappingMgr
{
public:
    /** Pages of a family of kind "instrument". */
    static constexpr std::size_t kNbInstrumentPages = 20;

    /** Reads the resources folder's "/mapping.pref.xml" into the family list; true when the whole
        file was read. Every fault is logged (category "parameters") and answers false; the
        families read before it stay. */
    bool LoadConfig();

    /** The families in file order, blocks expanded. */
    const std::vector<MappingFamily>& GetFamilies() const { return mFamilies; }

private:
    using Node = rapidxml::xml_node<>;

    bool LoadMappedParams(const Node* node, const std::string& prefix);
    bool LoadDestinations(const Node* node, MappingFamily& family, std::size_t page);
    bool LoadInstrumentMappings(const Node* param, MappingFamily& family);
    bool LoadSlotMappings(const Node* param, MappingFamily& family);

    std::vector<MappingFamily> mFamilies;
};

} // namespace WrapperLib
} // namespace Velmora
