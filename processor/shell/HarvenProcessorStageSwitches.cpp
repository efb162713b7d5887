// The voice signal-chain switches. Each line of a card runs head source -> high filter -> low
// filter -> sine mix -> amplifier; a stage that is off is taken out of the route graph, and the
// stages that stay in are rechained in that fixed order. The derive switch sends both
// oscillators through the voice mixer into line I.

#include "processor/engine/program/ParameterList.h"
#include "processor/shell/HarvenProcessor.h"

namespace Velmora {
namespace Processor {

namespace {

/** The route ids of one line's chain. */
struct LineChain
{
    std::int32_t mHighInput;   ///< high filter: input destination
    std::int32_t mHighOutput;  ///< high filter: output source
    std::int32_t mLowInput;
    std::int32_t mLowOutput;
    std::int32_t mSineInput;   ///< sine mix: signal input destination
    std::int32_t mSineFeed;    ///< sine mix: sine input destination ...
    std::int32_t mSineSource;  ///< ... fed by the oscillator's sine output
    std::int32_t mSineOutput;  ///< sine mix: output source
    std::int32_t mAmpInput;    ///< the line's amplifier
};

using T = RouteTarget;
using O = RouteOrigin;

constexpr LineChain kLineOne = {
    RouteDestinationId(T::kFilter, 0, VoiceFilter::kAudioInput), RouteSourceId(O::kFilter, 0, 0),
    RouteDestinationId(T::kFilter, 2, VoiceFilter::kAudioInput), RouteSourceId(O::kFilter, 2, 0),
    RouteDestinationId(T::kMixerSignal, 0, 0),                   RouteDestinationId(T::kMixerSignal, 1, 0),
    RouteSourceId(O::kOscillator, 0, VoiceOscillator::kOutputSine), RouteSourceId(O::kMixer, 0, 0),
    RouteDestinationId(T::kAmp, 0, AmpStage::kInputSignal)};
constexpr LineChain kLineTwo = {
    RouteDestinationId(T::kFilter, 1, VoiceFilter::kAudioInput), RouteSourceId(O::kFilter, 1, 0),
    RouteDestinationId(T::kFilter, 3, VoiceFilter::kAudioInput), RouteSourceId(O::kFilter, 3, 0),
    RouteDestinationId(T::kMixerSignal, 2, 0),                   RouteDestinationId(T::kMixerSignal, 3, 0),
    RouteSourceId(O::kOscillator, 1, VoiceOscillator::kOutputSine), RouteSourceId(O::kMixer, 0, 2),
    RouteDestinationId(T::kAmp, 1, AmpStage::kInputSignal)};

constexpr std::int32_t kSourceOscillator1 = RouteSourceId(O::kOscillator, 0, VoiceOscillator::kOutputMain);
constexpr std::int32_t kSourceOscillator2 = RouteSourceId(O::kOscillator, 1, VoiceOscillator::kOutputMain);
constexpr std::int32_t kSourceDeriveMix = RouteSourceId(O::kMixer, 0, 4);          // voice-mixer pair 4 + 5
constexpr std::int32_t kDeriveInput1 = RouteDestinationId(T::kMixerSignal, 4, 0); // fed by oscillator 1
constexpr std::int32_t kDeriveInput2 = RouteDestinationId(T::kMixerSignal, 5, 0); // fed by oscillator 2

/** The routes of one card. */
struct CardRouter
{
    HarvenEngine& mEngine;
    std::int32_t mCard;

    void Connect(std::int32_t source, std::int32_t destination) const
    {
        mEngine.ConnectRoute(source, destination, mCard);
    }
    void Disconnect(std::int32_t destination, std::int32_t source) const
    {
        mEngine.DisconnectRoute(destination, source, mCard);
    }
};

} // namespace

HarvenProcessor::LineStages HarvenProcessor::LineOneStages(std::int32_t card)
{
    std::int32_t* s = mRouteState[card];
    const std::int32_t head = s[kStateDerive] != 0 ? kSourceDeriveMix : kSourceOscillator1;
    return {s[kStateHighFilter1], s[kStateLowFilter1], s[kStateSineStage1], head};
}

HarvenProcessor::LineStages HarvenProcessor::LineTwoStages(std::int32_t card)
{
    std::int32_t* s = mRouteState[card];
    return {s[kStateHighFilter2], s[kStateLowFilter2], s[kStateSineStage2], kSourceOscillator2};
}

// --- one line's stages, shared by both lines -------------------------------------------------

namespace {

// The switches take a HarvenProcessor::LineStages: references to the card's stage states of
// the line, which they change, and the line's head source.

/** The input the low-filter output or the line's tail feeds: the sine mix when it is in. */
template <typename Stages>
std::int32_t Next(const LineChain& chain, const Stages& state)
{
    return state.mSine != 0 ? chain.mSineInput : chain.mAmpInput;
}

/** The output of the last filter in, or the head source. */
template <typename Stages>
std::int32_t Tail(const LineChain& chain, const Stages& state)
{
    if (state.mLow != 0)
        return chain.mLowOutput;
    return state.mHigh != 0 ? chain.mHighOutput : state.mHead;
}

template <typename Stages>
void SwitchHigh(const LineChain& chain, Stages state, std::int32_t on, CardRouter router)
{
    if (state.mHigh == on)
        return;
    state.mHigh = on;
    const std::int32_t head = state.mHead;
    const std::int32_t next = Next(chain, state);
    if (on != 0) {
        if (state.mLow != 0) {
            router.Disconnect(chain.mLowInput, head);
            router.Connect(head, chain.mHighInput);
            router.Connect(chain.mHighOutput, chain.mLowInput);
        } else {
            router.Disconnect(next, head);
            router.Connect(chain.mHighOutput, next);
            router.Connect(head, chain.mHighInput);
        }
        return;
    }
    router.Disconnect(chain.mHighInput, head);
    if (state.mLow != 0) {
        router.Disconnect(chain.mLowInput, chain.mHighOutput);
        router.Connect(head, chain.mLowInput);
    } else {
        router.Disconnect(next, chain.mHighOutput);
        router.Connect(head, next);
    }
}

template <typename Stages>
void SwitchLow(const LineChain& chain, Stages state, std::int32_t on, CardRouter router)
{
    if (state.mLow == on)
        return;
    state.mLow = on;
    const std::int32_t before = state.mHigh != 0 ? chain.mHighOutput : state.mHead;
    const std::int32_t next = Next(chain, state);
    if (on != 0) {
        router.Disconnect(next, before);
        router.Connect(chain.mLowOutput, next);
        router.Connect(before, chain.mLowInput);
        return;
    }
    router.Disconnect(chain.mLowInput, before);
    router.Disconnect(next, chain.mLowOutput);
    router.Connect(before, next);
}

template <typename Stages>
void SwitchSine(const LineChain& chain, Stages state, std::int32_t on, CardRouter router)
{
    if (state.mSine == on)
        return;
    state.mSine = on;
    const std::int32_t tail = Tail(chain, state);
    if (on != 0) {
        router.Disconnect(chain.mAmpInput, tail);
        router.Connect(tail, chain.mSineInput);
        router.Connect(chain.mSineOutput, chain.mAmpInput);
        router.Connect(chain.mSineSource, chain.mSineFeed);
        return;
    }
    router.Disconnect(chain.mSineInput, tail);
    router.Disconnect(chain.mAmpInput, chain.mSineOutput);
    router.Connect(tail, chain.mAmpInput);
    router.Disconnect(chain.mSineFeed, chain.mSineSource);
}

} // namespace

// --- the six stage switches ------------------------------------------------------------------

void HarvenProcessor::SwitchHighFilter1(std::int32_t on, std::int32_t card)
{
    SwitchHigh(kLineOne, LineOneStages(card), on, {mEngine, card});
}

void HarvenProcessor::SwitchLowFilter1(std::int32_t on, std::int32_t card)
{
    SwitchLow(kLineOne, LineOneStages(card), on, {mEngine, card});
}

void HarvenProcessor::SwitchSineStage1(std::int32_t on, std::int32_t card)
{
    SwitchSine(kLineOne, LineOneStages(card), on, {mEngine, card});
}

void HarvenProcessor::SwitchHighFilter2(std::int32_t on, std::int32_t card)
{
    SwitchHigh(kLineTwo, LineTwoStages(card), on, {mEngine, card});
}

void HarvenProcessor::SwitchLowFilter2(std::int32_t on, std::int32_t card)
{
    SwitchLow(kLineTwo, LineTwoStages(card), on, {mEngine, card});
}

void HarvenProcessor::SwitchSineStage2(std::int32_t on, std::int32_t card)
{
    SwitchSine(kLineTwo, LineTwoStages(card), on, {mEngine, card});
}

// --- derive ----------------------------------------------------------------------------------

void HarvenProcessor::SwitchDerive(std::int32_t patch, std::int32_t card)
{
    const PatchRecord& record = mProgram.mPatches[patch];
    std::int32_t* s = mRouteState[card];
    const CardRouter router{mEngine, card};
    // Line I's first input that is in.
    const std::int32_t first = s[kStateHighFilter1] != 0  ? kLineOne.mHighInput
                               : s[kStateLowFilter1] != 0 ? kLineOne.mLowInput
                               : s[kStateSineStage1] != 0 ? kLineOne.mSineInput
                                                          : kLineOne.mAmpInput;
    if (record.mDerive >= 0.5f) {
        // Line I at full share; the mixer balances the two oscillators.
        mCommand.amount = 1.0f;
        mEngine.Command(mCommand, EngineCode::kLineMix);
        mCommand.index = 4;
        mCommand.amount = record.mMix;
        mEngine.Command(mCommand, EngineCode::kMixerChannel);
        mCommand.index = 5;
        mCommand.amount = 1.0f - record.mMix;
        mEngine.Command(mCommand, EngineCode::kMixerChannel);
        if (s[kStateDerive] != 0)
            return;
        s[kStateDerive] = 1;
        SwitchHighFilter2(0, card);
        SwitchLowFilter2(0, card);
        SwitchSineStage2(0, card);
        router.Disconnect(kLineTwo.mAmpInput, kSourceOscillator2);
        router.Disconnect(first, kSourceOscillator1);
        router.Connect(kSourceOscillator1, kDeriveInput1);
        router.Connect(kSourceOscillator2, kDeriveInput2);
        router.Connect(kSourceDeriveMix, first);
        return;
    }

    mCommand.amount = record.mMix;
    mEngine.Command(mCommand, EngineCode::kLineMix);
    if (s[kStateDerive] == 0)
        return;
    s[kStateDerive] = 0;
    router.Disconnect(kDeriveInput1, kSourceOscillator1);
    router.Disconnect(kDeriveInput2, kSourceOscillator2);
    router.Disconnect(first, kSourceDeriveMix);
    router.Connect(kSourceOscillator1, first);
    router.Connect(kSourceOscillator2, kLineTwo.mAmpInput);
    // Line II's stages come back as their stored switches say.
    ReapplyParameter(ParameterList::IdOf(PatchParamB::kON_LOW2, patch));
    ReapplyParameter(ParameterList::IdOf(PatchParamB::kON_HIGHT2, patch));
    ReapplyParameter(ParameterList::IdOf(PatchParamB::kOSC2_ON_SIN, patch));
}

// --- after a preset load ---------------------------------------------------------------------

void HarvenProcessor::EngageAllStages()
{
    struct StageNeutral
    {
        PatchParamB mSwitch;
        PatchParamA mNeutral;
        float mValue;
    };
    // Open cutoffs and no sine level: a stage that comes in this way changes nothing audible.
    static constexpr StageNeutral kStages[] = {
        {PatchParamB::kON_HIGHT1, PatchParamA::kCUTOFF_HIGHT1, 0.0f},
        {PatchParamB::kON_HIGHT2, PatchParamA::kCUTOFF_HIGHT2, 0.0f},
        {PatchParamB::kON_LOW1, PatchParamA::kCUTOFF_LOW1, 1.0f},
        {PatchParamB::kON_LOW2, PatchParamA::kCUTOFF_LOW2, 1.0f},
        {PatchParamB::kOSC1_ON_SIN, PatchParamA::kOSC1_SINUS, 0.0f},
        {PatchParamB::kOSC2_ON_SIN, PatchParamA::kOSC2_SINUS, 0.0f},
    };
    for (std::int32_t p = 0; p < kPatchCount; ++p) {
        for (const StageNeutral& stage : kStages) {
            const std::uint32_t switchId = ParameterList::IdOf(stage.mSwitch, p);
            float value = 0.0f;
            GetParameter(switchId, value);
            if (value < 0.5f) {
                SetParameter(switchId, 1.0f);
                SetParameter(ParameterList::IdOf(stage.mNeutral, p), stage.mValue);
            }
        }
    }

    const std::uint32_t ringOn = ParameterList::IdOf(GlobalParam2::kON_RINGMOD);
    float value = 0.0f;
    GetParameter(ringOn, value);
    if (value < 0.5f) {
        SetParameter(ringOn, 1.0f);
        SetParameter(ParameterList::IdOf(GlobalParam1::kRING_MODULATION), 1.0f);
    }
}

} // namespace Processor
} // namespace Velmora
