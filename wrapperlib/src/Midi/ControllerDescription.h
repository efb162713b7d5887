#pragma once
// One hardware controller of the description file: its name, its MIDI ports and the actions that
// turn parameter changes into controller messages.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora
{
namespace WrapperLib
{

/** The action names of the description file; a name's position is its action type. */
constexpr std::array<const char*, 4> kControllerActionNames = {"set_value", "set_led", "set_led_color", "lcd"};

struct ControllerAction
{
    std::uint64_t mActionType = 0;       ///< index into kControllerActionNames
    std::uint32_t mProtocolVersion = 0;  ///< 1 or 2; other values are refused when the action runs
    std::int32_t mParamId = -1;          ///< the bound parameter's id in slot 0; -1 for init actions
    std::uint32_t mItemId = 0;           ///< a single item on the controller; 0 for none
    std::vector<std::uint32_t> mItemIds; ///< a group of items, in file order
    std::int32_t mOnValue = -1;          ///< fixed value 0-127 used instead of the parameter's; -1 for none
    bool mTransmitFromCC = false;        ///< also runs for changes that came in through a MIDI CC assignment
};

struct ControllerDescription
{
    std::string mName;      ///< the key by which the controller is selected
    std::string mMidiName;  ///< its MIDI output port; empty for the default entry
    std::string mInputName; ///< its MIDI input port; the output port's name when the file gives none
    std::vector<ControllerAction> mParamActions;
    std::vector<ControllerAction> mInitActions;
};

} // namespace WrapperLib
} // namespace Velmora
