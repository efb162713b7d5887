#pragma once
// A periodic value source of the actions section that writes a parameter from the GUI side (to
// make a display or a control pulse, blink or wander): at every tick of a fixed interval it writes
// the next value of a square, ramp, exponential, sine, cosine or random function between a minimum
// and a maximum. An optional second parameter slides the period between the tick interval and a
// maximum time. It runs on the message thread's timer from its construction to its destruction.

#include <cstdint>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

class UIBuilder;

struct FunctionGeneratorAttributes
{
    std::int32_t period = 0;      ///< ms
    std::int32_t increment = 0;   ///< ms, the tick interval
    std::int32_t maxPeriod = 10000; ///< ms, the longest period the rate parameter gives
    std::int32_t type = 0;
    bool reverse = false;
    float minimum = 0.0f;
    float maximum = 1.0f;
};

class FunctionGenerator : public IViewControlled, public ISmartComponentListener, public Slots, public juce::Timer
{
public:
    enum FunctionType : std::int32_t
    {
        kSquare = 0,
        kLinear,
        kExponential,
        kSine,
        kCosine,
        kPureSine,
        kPureCosine,
        kRandom
    };

    FunctionGenerator(const std::string& title, const FunctionGeneratorAttributes& attributes,
                      IParameterControllerGenerator* builder, const std::vector<std::uint32_t>& ids);
    ~FunctionGenerator() override = default;

    /** Reads a "function-generator" element (errors throw Velmora::CException). */
    static FunctionGenerator* Create(const rapidxml::xml_node<>* element, const std::string& title, UIBuilder& builder);
    static FunctionGeneratorAttributes GetFunctionGeneratorAttributes(const rapidxml::xml_node<>* element);
    static std::int32_t GetFunctionType(const std::string& name);

    void UpdateViewFromModel(std::uint32_t) override {}
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    /** One tick: the rate is read again, the next value computed and written. */
    void timerCallback() override;

    float GetValue() const { return mValue; }
    std::int32_t GetPeriod() const { return mPeriod; }
    std::int32_t GetSteps() const { return mSteps; }

private:
    void UpdateRate();
    void ComputeValue();
    void ResetPeriod();
    void Step();
    /** The period the rate parameter gives, and the increments in it. */
    void ReadRate();

    float mValue;
    std::int32_t mTick = 0;
    std::int32_t mIncrement;
    std::int32_t mPeriod;
    std::int32_t mMaxPeriod;
    bool mReverse;
    float mMinimum;
    float mMaximum;
    std::int32_t mSteps = 0;
    std::int32_t mCurrentType;
    std::int32_t mType;
    std::vector<std::uint32_t> mParamIds;
};

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
