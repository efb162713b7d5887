#pragma once
// The attribute record of a GUI description: what the builder has read so far (constants,
// resolutions, skin and size, predefined styles, shared objects) and what every element reader
// receives, as a copy, to read its element with.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

namespace Velmora::JuceVelmoraLib {
class MultiModulationsCache;
class ParamTooltipManager;
} // namespace Velmora::JuceVelmoraLib

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

class SmartComponent;
class ISmartComponentListener;
class IParameterControllerGenerator;

/** One entry of the description's resolution list. */
struct Resolution
{
    std::string name;
    std::string path;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct SmartComponentAttribute
{
    /** The "double" constants and the layout keys: the variables of every expression. */
    std::map<std::string, double> mNumericConstants;
    std::vector<Resolution> mResolutions;
    std::string mCurrentResolution;
    /** 0 for the editor, the slot index for an instrument slot. */
    std::int32_t mBuilderOption = 0;
    /** The "string" constants: the table of text substitution. */
    std::map<std::string, std::string> mStringConstants;
    std::string mSkinName; ///< current value of "__SKIN__"
    std::string mSizeName; ///< current value of "__SIZE__"
    std::int32_t mSizeParamId = -1;
    bool mDebugToolbar = false;
    SmartComponent* mRootComponent = nullptr;
    MultiModulationsCache* mModulationCache = nullptr;
    SmartComponent* mMessageManager = nullptr;
    ParamTooltipManager* mParamTooltipManager = nullptr;
    /** Style title -> its element in the "predefined-styles" section. */
    std::map<std::string, rapidxml::xml_node<>*> mPredefinedStyles;
    /** Named objects of the actions section, owned by the builder. */
    std::map<std::string, ISmartComponentListener*> mActionObjects;
    IParameterControllerGenerator* mParamControllerGenerator = nullptr;
    /** (component title, parameter text, in/out internal flag) -> parameter id. */
    std::function<std::uint32_t(const std::string&, const std::string&, bool&)> mParamNameResolver;
    bool mStrictParamNames = false;
    bool mSlotBuild = false;
    bool mHosted = false;
};

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
