#pragma once
// The element and attribute names of the action nodes the builder creates from this folder
// (dispatchers, converters, the parameter copier, the voice group manager), each defined once and
// used by its reader and by the description check's attribute lists.

#include <string>

namespace Velmora::JuceVelmoraLib::ActionNames {

// "signal_dispatcher": the slot it offers (and how many numbered copies), and its "target"s.
inline const std::string kSlotTransfered = "slot_transfered";
inline const std::string kNbGeneratedSlots = "nb-generated-slots";
inline const std::string kTarget = "target";
inline const std::string kTitle = "title";
inline const std::string kSlot = "slot";

// "param_copier"
inline const std::string kSelectorsCount = "selectors_count";
inline const std::string kIsData = "is_data";
inline const std::string kReset = "reset";

// "mouse_dispatcher" and its "smartcomponent" children.
inline const std::string kMaskName = "mask-name";
inline const std::string kEventType = "event_type";
inline const std::string kSmartComponent = "smartcomponent";
inline const std::string kRightClick = "right_click";

// "linkedcompparamdispatcher"
inline const std::string kUpdateMode = "update-mode";
inline const std::string kUpdateModeSignal = "signal";
inline const std::string kParamPrefix = "param_prefix";
inline const std::string kParamsCount = "params_count";
inline const std::string kAbsoluteLink = "absolute_link";

// "data_dispatcher" and its "data_block" children.
inline const std::string kForwardTo = "forward_to";
inline const std::string kIfDestEquals = "if_dest_equals";
inline const std::string kDestOffset = "dest_offset";
inline const std::string kDataBlock = "data_block";
inline const std::string kSkip = "skip";
inline const std::string kBlockSize = "block_size";

// "discrete_param_converter": its "type" and the "child" items, one value of that type each.
inline const std::string kType = "type";
inline const std::string kChild = "child";
inline const std::string kString = "string";
inline const std::string kColor = "color";
inline const std::string kInt = "int";
inline const std::string kStringInt = "string_int";

// "groupvoicemanager" and its "children".
inline const std::string kGroupVoiceManager = "groupvoicemanager";
inline const std::string kNbVoices = "nb-voices";
inline const std::string kGroupPrefix = "group-prefix";
inline const std::string kChildren = "children";
inline const std::string kGroupComponent = "group_component";
inline const std::string kEditComponent = "edit_component";

} // namespace Velmora::JuceVelmoraLib::ActionNames
