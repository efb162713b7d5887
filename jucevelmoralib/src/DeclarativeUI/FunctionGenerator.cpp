/*
 * Reads and checks the settings of a periodic function, then writes its values to a parameter from
 * a timer. Each callback first refreshes the rate and then makes one step, which either computes
 * the value for the current tick or, once the tick has passed the step count, starts a new period.
 * The tick, the step count and the last value are kept between callbacks. With a single parameter
 * the step count is worked out only in the constructor, so that has to happen before the timer
 * starts.
 */
#include "jucevelmoralib/src/DeclarativeUI/FunctionGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "basictools/NumberText.h"
#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

namespace {

constexpr const char* kGeneratorSource = "jucevelmoralib/src/DeclarativeUI/FunctionGenerator";
// The index of a name is its FunctionType value, so both lists must keep the same order:
// "pure-sine" is at index 5, as is kPureSine.
constexpr std::array<const char*, 8> kFunctionNames = {"square",      "linear",    "exponential", "sine",
                                                       "cosine",      "pure-sine", "pure-cosine", "random"};
constexpr float kTwoPi = 6.2831855f;

[[noreturn]] void Fail(const std::string& message, int line) { throw CException(message, kGeneratorSource, line); }

const rapidxml::xml_attribute<>* Require(const rapidxml::xml_node<>* element, const std::string& name, int line)
{
    // A missing attribute throws here, so callers can use the returned pointer without a null
    // test.
    const rapidxml::xml_attribute<>* a = element->first_attribute(name.c_str());
    if (a == nullptr)
        Fail(std::string("Attribute (") + name + ") required not defined", line);
    return a;
}

} // namespace

std::int32_t FunctionGenerator::GetFunctionType(const std::string& name)
{
    for (std::size_t i = 0; i < kFunctionNames.size(); ++i)
        if (name == kFunctionNames[i])
            return static_cast<std::int32_t>(i);
    Fail("Invalid function type : " + name, __LINE__);
}

FunctionGeneratorAttributes FunctionGenerator::GetFunctionGeneratorAttributes(const rapidxml::xml_node<>* element)
{
    FunctionGeneratorAttributes result;
    // Text without a leading number reads as 0, which the range check below refuses for the
    // interval.
    result.increment = std::atoi(Require(element, kAttrIncrementTime, __LINE__)->value());
    // The halving is done in integers: for a period of 1000 an interval of 500 is refused and 499
    // passes. Accepted settings therefore give at least two steps at the fixed rate.
    result.period = std::atoi(Require(element, kAttrFunctionTime, __LINE__)->value());
    // A tick interval of 0 would divide the period by zero: it is refused with the others.
    if (result.increment >= result.period / 2 || result.increment < 1)
        Fail("Invalid increment time for this action", __LINE__);
    result.type = GetFunctionType(Require(element, kAttrFunctionType, __LINE__)->value());
    if (const rapidxml::xml_attribute<>* a = element->first_attribute(kAttrReverse.c_str()))
        result.reverse = xml_tools::ParseBool(a->value(), element->name(), kAttrReverse);
    if (const rapidxml::xml_attribute<>* a = element->first_attribute(kAttrMaxTime.c_str()))
        result.maxPeriod = std::atoi(a->value());
    // The upper bound is read only when the lower one is present, and is then required. Without a
    // lower bound the defaults 0 and 1 stay.
    if (const rapidxml::xml_attribute<>* low = element->first_attribute(kAttrMinVal.c_str())) {
        const rapidxml::xml_attribute<>* high = Require(element, kAttrMaxVal, __LINE__);
        result.minimum = static_cast<float>(Velmora::NumberText::ReadLeading(low->value()));
        result.maximum = static_cast<float>(Velmora::NumberText::ReadLeading(high->value()));
        if (result.maximum < result.minimum)
            Fail("Invalid range : min is higher than max", __LINE__);
        result.minimum = std::max(result.minimum, 0.0f);
        result.maximum = std::min(result.maximum, 1.0f);
    }
    return result;
}

// The object comes from a plain new and is already ticking on return; nothing here keeps it or
// deletes it.
FunctionGenerator* FunctionGenerator::Create(const rapidxml::xml_node<>* element, const std::string& title,
                                             UIBuilder& builder)
{
    const ParametersAttribute params = GetParametersAttribute(element, title, builder.GetRootAttribute());
    return new FunctionGenerator(title, GetFunctionGeneratorAttributes(element), &builder, params.mIds);
}

// The first id is the parameter written and the optional second one sets the rate. An empty list
// is already refused by the IViewControlled constructor.
FunctionGenerator::FunctionGenerator(const std::string& title, const FunctionGeneratorAttributes& attributes,
                                     IParameterControllerGenerator* builder, const std::vector<std::uint32_t>& ids)
    : IViewControlled(builder, ids, nullptr),
      ISmartComponentListener(title),
      mValue(attributes.reverse ? attributes.maximum : attributes.minimum),
      mIncrement(attributes.increment),
      mPeriod(attributes.period),
      mMaxPeriod(attributes.maxPeriod),
      mReverse(attributes.reverse),
      mMinimum(attributes.minimum),
      mMaximum(attributes.maximum),
      mCurrentType(attributes.type),
      mType(attributes.type),
      mParamIds(ids)
{
    if (ids.size() > 2)
        Fail("Too many parameters attached to this function, only 2 parameters can be used", __LINE__);
    // The first tick divides by mSteps, so the step count must be known before the timer runs.
    ReadRate();
    startTimer(mIncrement);
}

void FunctionGenerator::ReadRate()
{
    if (mParamIds.size() == 2) {
        const float v = GetParameterController(mParamIds[1])->GetValue();
        // A rate value of 0 gives the longest period and 1 gives a single interval. With a maximum
        // of 10000, an interval of 50 and a value of 0.5, the period is 5025 ms and mSteps becomes
        // 100.
        mPeriod = static_cast<std::int32_t>(static_cast<float>(mMaxPeriod - mIncrement) * (1.0f - v) +
                                            static_cast<float>(mIncrement));
    }
    mSteps = static_cast<std::int32_t>(std::floor(static_cast<double>(mPeriod) / static_cast<double>(mIncrement)));
}

void FunctionGenerator::UpdateRate()
{
    if (mParamIds.size() != 2)
        return;
    ReadRate();
    // With fewer than two steps a curve has no room for its shape, so a square is played instead.
    // mType keeps the configured function, which returns as soon as the period is long enough.
    mCurrentType = mSteps >= 2 ? mType : kSquare;
}

void FunctionGenerator::ResetPeriod()
{
    // Step increments the tick after this, so the next computed tick is 1: the value set here
    // takes the place of tick 0 in every period but the first.
    mTick = 0;
    switch (mCurrentType) {
    case kSquare:
        // The square flips here as well as in ComputeValue, so it changes on each tick. A value
        // other than the exact minimum, such as one left by another curve, goes to the minimum
        // first.
        mValue = mValue == mMinimum ? mMaximum : mMinimum;
        break;
    case kSine:
        mValue = mMinimum + (mMaximum - mMinimum) * 0.5f;
        break;
    case kCosine:
        mValue = mMaximum;
        break;
    default:
        mValue = mReverse ? mMaximum : mMinimum;
        break;
    }
}

void FunctionGenerator::ComputeValue()
{
    const float k = static_cast<float>(mTick);
    const float n = static_cast<float>(mSteps);
    const float range = mMaximum - mMinimum;
    switch (mCurrentType) {
    case kSquare:
        mValue = mValue == mMinimum ? mMaximum : mMinimum;
        break;
    case kLinear:
        mValue = mReverse ? mMaximum - (k / n) * range : mMinimum + (k / n) * range;
        break;
    case kExponential: {
        // The exponent runs from 0 to -5, so the last tick leaves e at about 0.0067 and the ramp
        // ends within one percent of the range from its target.
        const float e = std::exp((k * -5.0f) / n);
        mValue = mReverse ? mMinimum + e * range : mMinimum + (1.0f - e) * range;
        mValue = std::clamp(mValue, mMinimum, mMaximum);
        break;
    }
    case kSine:
        // The wave is centred between the bounds: with 0.2 and 0.8, the sine's peak gives (0.6 +
        // 1.0) * 0.5 = 0.8.
        mValue = (std::sin((k * kTwoPi) / n) * range + (mMaximum + mMinimum)) * 0.5f;
        break;
    case kCosine:
        mValue = (std::cos((k * kTwoPi) / n) * range + (mMaximum + mMinimum)) * 0.5f;
        break;
    case kPureSine:
        // The pure forms add no offset, so they swing around zero by the full range: bounds 0.2
        // and 0.8 give values from -0.6 to 0.6.
        mValue = std::sin((k * kTwoPi) / n) * range;
        break;
    case kPureCosine:
        mValue = std::cos((k * kTwoPi) / n) * range;
        break;
    case kRandom:
        mValue = mMinimum + juce::Random::getSystemRandom().nextFloat() * range;
        break;
    default:
        break;
    }
}

void FunctionGenerator::Step()
{
    // With mSteps at 4, ticks 0 to 4 are computed and the following call resets.
    if (mTick > mSteps)
        ResetPeriod();
    else
        ComputeValue();
    ++mTick;
    SetParamValueForId(mParamIds.empty() ? 0 : mParamIds[0], mValue, true);
}

void FunctionGenerator::timerCallback()
{
    // The rate comes first so that a period shortened below the current tick is restarted in this
    // same callback.
    UpdateRate();
    Step();
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
