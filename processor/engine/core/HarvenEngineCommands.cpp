// HarvenEngine: the command dispatcher. Every setting reaches the engine here; per-card codes
// work on the card's four voices c, c + 8, c + 16 and c + 24.

#include "processor/engine/core/HarvenEngine.h"

#include <algorithm>
#include <cmath>

namespace Velmora {
namespace Processor {

namespace {

// Voice of a card's row, clamped into 0..31 (a card outside 0..7 lands on voice 0 or 31).
inline int32_t CardVoice(int32_t card, int32_t row)
{
    // The limit works on the sum, so the result can index mVoices directly. Card 5 at row 2 gives
    // 21; card 9 at row 3 gives 33 and becomes 31.
    return std::min(std::max(card + 8 * row, 0), 31);
}

// Voice of a card's row as it stands (the receiving module clamps it).
inline int32_t CardVoiceUnclamped(int32_t card, int32_t row)
{
    // Meant for the voice field of a module command. Code that indexes mVoices itself has to go
    // through CardVoice, since nothing here keeps the sum within 0..31.
    return card + 8 * row;
}

} // namespace

// Looks the ratio up instead of computing it. Zero semitones reads the entry at kTuningOffset, and
// counts beyond either end of the table get the end entry.
float HarvenEngine::SemitoneRatio(int32_t semitones) const
{
    // Clamped before the offset is added, so that no count of semitones overflows.
    const int32_t lowest = -LookupTables::kTuningOffset;
    // With the offset added back, lowest becomes index 0 and highest becomes kTuningSize - 1, so
    // both limits land exactly on the table's ends.
    const int32_t highest = LookupTables::kTuningSize - 1 - LookupTables::kTuningOffset;
    const int32_t index = std::min(std::max(semitones, lowest), highest) + LookupTables::kTuningOffset;
    return mTables->GetTuningRatios()[index];
}

// Rebuilds the line's pitch from its stored factors, so a changed factor replaces its old value
// and no rounding builds up over many commands. Code that changes one of these factors must call
// this afterwards, or linePitch keeps the old product.
void HarvenEngine::UpdateLinePitch(int32_t v, int32_t line)
{
    EngineVoice& voice = mVoices[v];
    voice.linePitch[line] = voice.lineFine[line] * voice.tuneRatio[line] * voice.cardDetune[line] *
                            voice.transposeRatio[line] * voice.rangeRatio[line] *
                            voice.spreadPitch * mGlobals.masterTune;
}

// Runs one setting or note event. The record is not const because the oscillator case limits its
// width in place and the arpeggiator takes it by plain reference. The module commands such as
// mOscCommand are members that are reused: a case fills the fields for its code just before
// sending, and the other fields still hold what earlier commands left there.
void HarvenEngine::Command(EngineCommand& record, EngineCode code)
{
    EngineGlobals& g = mGlobals;
    switch (code) {
    case EngineCode::kNote: // note event into the ring, played at the next block
        if (record.type == EngineCommand::kNoteOn) {
            // A note-on goes in with a positive key, which sets it apart from the negated
            // note-offs. Values out of range are moved to the limit, not dropped: key 12 at
            // velocity 127 is stored as key 21 at velocity 126.
            mNoteRing.Push(std::min(std::max(record.note, 21), 127), record.channel,
                           std::min(std::max(record.velocity, 0), 126));
        } else {
            // Stored negated; any negative key means all keys. Keys are clamped like note-ons
            // so that a note-off of key 1 cannot read as the all-keys marker.
            const int32_t key = record.note < 0 ? -1 : -std::min(std::max(record.note, 21), 127);
            // Key 60 is stored as -60, key 1 as -21, and a record note of -5 as -1.
            mNoteRing.Push(key, record.channel, record.velocity);
        }
        break;

    case EngineCode::kSampleRate:
        ApplySampleRate(record);
        break;

    case EngineCode::kHighFilter1:
    case EngineCode::kHighFilter2:
    case EngineCode::kLowFilter1:
    case EngineCode::kLowFilter2: { // filter cutoff and resonance per line
        const int32_t line = CodeOffset(code, EngineCode::kHighFilter1) & 1;
        const bool high = code == EngineCode::kHighFilter1 || code == EngineCode::kHighFilter2;
        // Cutoff and resonance are only stored on the voices here. Nothing is sent to mFilters,
        // unlike the slope, touch and vibrato codes.
        for (int32_t row = 0; row < kRowCount; ++row) {
            EngineVoice& voice = mVoices[CardVoice(record.card, row)];
            (high ? voice.highCutoff : voice.lowCutoff)[line] = record.cutoff;
            (high ? voice.highResonance : voice.lowResonance)[line] = record.resonance;
        }
        break;
    }

    case EngineCode::kOscillator1:
    case EngineCode::kOscillator2:
        SetCardOscillator(record, code);
        break;

    case EngineCode::kLineFine1:
    case EngineCode::kLineFine2: { // fine tuning of a line
        const int32_t line = code == EngineCode::kLineFine1 ? 0 : 1;
        for (int32_t row = 0; row < kRowCount; ++row) {
            const int32_t v = CardVoice(record.card, row);
            mVoices[v].lineFine[line] = record.level;
            UpdateLinePitch(v, line);
        }
        break;
    }

    case EngineCode::kWaveforms1:
    case EngineCode::kWaveforms2:
        SetCardWaveforms(record, code);
        break;

    case EngineCode::kCardTranspose1:
    case EngineCode::kCardTranspose2: { // card transposition and detune
        // The offset is used as the line index as it stands, so the second code has to follow the
        // first directly.
        const int32_t line = CodeOffset(code, EngineCode::kCardTranspose1);
        for (int32_t row = 0; row < kRowCount; ++row) {
            const int32_t v = CardVoice(record.card, row);
            // Both factors are stored before the one UpdateLinePitch call, which then takes them
            // in together.
            mVoices[v].transposeRatio[line] = SemitoneRatio(record.tuneIndex);
            mVoices[v].cardDetune[line] = record.level;
            UpdateLinePitch(v, line);
        }
        break;
    }

    case EngineCode::kPulseWidthDepth1:
    case EngineCode::kPulseWidthDepth2: // amount of the oscillator's width input
        for (int32_t row = 0; row < kRowCount; ++row) {
            // The width amount is sent once per row because the oscillator command addresses a
            // single voice.
            mOscCommand.voice = CardVoice(record.card, row);
            mOscCommand.widthAmount = DepthView{record}.Depth();
            mOscillators[CodeOffset(code, EngineCode::kPulseWidthDepth1)]
                .Command(mOscCommand, VoiceOscillator::kWidthAmountCode);
        }
        break;

    case EngineCode::kOscVibrato1:
    case EngineCode::kOscVibrato2: // oscillator LFO pitch depth
        // No voice is set and the record's card is not read: one command goes to the oscillator of
        // the line, so this depth is not a per-card setting.
        mOscCommand.lfoPitchDepth = DepthView{record}.Depth();
        mOscCommand.depthPerUnit = DepthView{record}.DepthPerUnit();
        mOscillators[CodeOffset(code, EngineCode::kOscVibrato1)]
            .Command(mOscCommand, VoiceOscillator::kLfoDepthCode);
        break;

    case EngineCode::kTouchHighFilter1:
    case EngineCode::kTouchHighFilter2:
    case EngineCode::kTouchLowFilter1:
    case EngineCode::kTouchLowFilter2: { // filter input amounts per voice
        const int32_t filter = code == EngineCode::kTouchHighFilter1
            ? 0 : CodeOffset(code, EngineCode::kTouchHighFilter2) + 1;
        for (int32_t row = 0; row < kRowCount; ++row) {
            mFilterCommand.voice = CardVoice(record.card, row);
            // The depth input takes the pressure, the second amount input the velocity.
            mFilterCommand.depthAmount = TouchAmountsView{record}.PressureAmount();
            mFilterCommand.secondAmount = TouchAmountsView{record}.VelocityAmount();
            mFilters[filter].Command(mFilterCommand, VoiceFilter::kAmountsCode);
        }
        break;
    }

    case EngineCode::kHighFilterVibrato1:
    case EngineCode::kHighFilterVibrato2:
    case EngineCode::kLowFilterVibrato1:
    case EngineCode::kLowFilterVibrato2: // filter LFO depth
        // As with the oscillator vibrato, one command goes to the chosen filter without a voice or
        // card.
        mFilterCommand.lfoDepth = DepthView{record}.Depth();
        mFilterCommand.lfoDepthPerUnit = DepthView{record}.DepthPerUnit();
        mFilters[CodeOffset(code, EngineCode::kHighFilterVibrato1)]
            .Command(mFilterCommand, VoiceFilter::kLfoDepthCode);
        break;

    case EngineCode::kAmpLevel1:
    case EngineCode::kAmpLevel2: // amplifier base level
        for (int32_t row = 0; row < kRowCount; ++row) {
            mAmpCommand.voice = CardVoiceUnclamped(record.card, row);
            mAmpCommand.level = record.amount;
            mAmps[CodeOffset(code, EngineCode::kAmpLevel1)].Command(mAmpCommand, AmpStage::kLevelCode);
        }
        break;

    case EngineCode::kAmpVibrato1:
    case EngineCode::kAmpVibrato2: // amplifier vibrato depth
        for (int32_t row = 0; row < kRowCount; ++row) {
            mAmpCommand.voice = CardVoiceUnclamped(record.card, row);
            mAmpCommand.depth = DepthView{record}.Depth();
            // A comparison picks the stage here, so these two codes need not be neighbours in the
            // enum.
            mAmps[code == EngineCode::kAmpVibrato1 ? 0 : 1].Command(mAmpCommand, AmpStage::kVibratoDepthCode);
        }
        break;

    case EngineCode::kAmpTouch1:
    case EngineCode::kAmpTouch2: // amplifier velocity (A) and pressure (B) amounts
        for (int32_t row = 0; row < kRowCount; ++row) {
            mAmpCommand.voice = CardVoiceUnclamped(record.card, row);
            // Velocity fills the first amount and pressure the second, the other way round from
            // the filter touch codes above. Keep the two apart when changing either.
            mAmpCommand.amountA = TouchAmountsView{record}.VelocityAmount();
            mAmpCommand.amountB = TouchAmountsView{record}.PressureAmount();
            mAmps[CodeOffset(code, EngineCode::kAmpTouch1)].Command(mAmpCommand, AmpStage::kAmountsCode);
        }
        break;

    case EngineCode::kSlotAmount: // modulation slot amount
        for (int32_t row = 0; row < kRowCount; ++row) {
            mSlotsCommand.voice = CardVoiceUnclamped(record.card, row);
            mSlotsCommand.slot = record.index;
            mSlotsCommand.amount = record.amount;
            mAmountSlots.Command(mSlotsCommand, ModAmountSlots::kAmountCode);
        }
        break;

    case EngineCode::kPortamento:
        SetPortamento(record);
        break;

    case EngineCode::kLfo:
        SetCardLfo(record);
        break;

    case EngineCode::kEnvelope:
        SetCardEnvelope(record);
        break;

    case EngineCode::kKeyScaling:
        SetKeyScaling(record);
        break;

    case EngineCode::kVibrato: // vibrato oscillator rate and shape
        // There is one vibrato oscillator for the whole engine, so neither vibrato code reads a
        // card.
        mVibratoCommand.rate = record.rate;
        mVibratoCommand.shape = record.wave;
        mVibrato.Command(mVibratoCommand, GlobalModOscillator::kRateShapeCode);
        break;

    case EngineCode::kVibratoRateDepth: // vibrato rate depth
        mVibratoCommand.depth = DepthView{record}.Depth();
        mVibrato.Command(mVibratoCommand, GlobalModOscillator::kRateDepthCode);
        break;

    case EngineCode::kRingModulator:
        SetRingModulation(record);
        break;

    case EngineCode::kFilterOffsets: { // filter offset and resonance modulation base
        const FilterOffsetsView offsets{record};
        mFilterCommand.offsetTarget = offsets.CutoffOffset();
        mFilterCommand.resonance = offsets.Resonance();
        // All four filters receive the same offset and resonance, since the command is filled once
        // before the loop.
        for (const int32_t filter : {2, 3, 1, 0})
            mFilters[filter].Command(mFilterCommand, VoiceFilter::kOffsetCode);
        break;
    }

    case EngineCode::kCardPan: { // card panorama with a small spread over the rows
        static constexpr float kSpread[kRowCount] = {0.02f, 0.01f, 0.0f, -0.01f};
        for (int32_t row = 0; row < kRowCount; ++row) {
            // The record's pan is turned round before the spread is added. A pan of 0.5 gives the
            // rows 0.52, 0.51, 0.50 and 0.49; a pan of 1.0 gives 0.02, 0.01, 0.0 and -0.01, and
            // the last is raised to 0.
            const float pan = 1.0f - record.pan + kSpread[row];
            mVoices[CardVoice(record.card, row)].voicePan = std::min(std::max(pan, 0.0f), 1.0f);
        }
        break;
    }

    case EngineCode::kCardVolume:
    case EngineCode::kLineMix:
        for (int32_t row = 0; row < kRowCount; ++row) {
            // The choice in the next statement yields a reference to the field, so one assignment
            // serves both codes.
            EngineVoice& voice = mVoices[CardVoice(record.card, row)];
            (code == EngineCode::kCardVolume ? voice.voiceVolume : voice.lineMix) = record.amount;
        }
        break;

    case EngineCode::kMasterVolume:
        g.masterVolume = record.amount;
        break;

    case EngineCode::kCardPortamento:
    case EngineCode::kCardRingSend:
    case EngineCode::kCardEffectSend:
        for (int32_t row = 0; row < kRowCount; ++row) {
            EngineVoice& voice = mVoices[CardVoice(record.card, row)];
            // The reference selects which flag the loop writes; the record's type is stored
            // unchanged as its value.
            int32_t& flag = code == EngineCode::kCardPortamento ? voice.portamentoOn
                          : code == EngineCode::kCardRingSend  ? voice.ringSend
                                                               : voice.effectSend;
            flag = record.type;
        }
        break;

    case EngineCode::kChorus:
        SetChorus(record);
        break;

    case EngineCode::kPressure: // polyphonic pressure
        // A negative note addresses every sounding voice. A released voice carries its key
        // negated, so pressure for key 60 passes over a voice at -60, but pressure for all keys
        // still reaches it while its state is kVoiceSounding.
        for (EngineVoice& voice : mVoices) {
            if (voice.voiceState == kVoiceSounding && (record.note < 0 || voice.voiceKey == record.note))
                voice.voicePressure = record.pressure;
        }
        break;

    case EngineCode::kZone:
        SetUpZone(record);
        break;

    case EngineCode::kCardZone:
        AssignCard(record);
        break;

    case EngineCode::kModWheel:
        g.modWheel = record.controller;
        break;

    case EngineCode::kPitchWheel:
        g.pitchWheel = record.bend;
        break;

    case EngineCode::kMixerChannel: // voice mixer channel level
        for (int32_t row = 0; row < kRowCount; ++row) {
            mMixerCommand.voice = CardVoiceUnclamped(record.card, row);
            mMixerCommand.channel = record.index;
            mMixerCommand.level = record.amount;
            mMixer.Command(mMixerCommand, VoiceMixer::kLevelCode);
        }
        break;

    case EngineCode::kFilterSlope1:
    case EngineCode::kFilterSlope2: // filter slope of a line's two filters
        for (int32_t row = 0; row < kRowCount; ++row) {
            mFilterCommand.voice = CardVoice(record.card, row);
            // The command shares one field between type and slope; for kSlopeCode it carries the
            // slope switch.
            mFilterCommand.typeOrSlope = record.enable;
            const int32_t line = CodeOffset(code, EngineCode::kFilterSlope1);
            mFilters[line].Command(mFilterCommand, VoiceFilter::kSlopeCode);       // high filter of the line
            mFilters[line + 2].Command(mFilterCommand, VoiceFilter::kSlopeCode);   // low filter of the line
        }
        break;

    case EngineCode::kArpeggiator:
        ApplyArpeggiatorSettings(record);
        break;

    case EngineCode::kDelay:
        SetDelay(record);
        break;

    case EngineCode::kHoldPedal: // hold pedal
        // The pedal is stored even when pedalSustain is off, because SetSustainPedal hands the
        // stored value to the envelopes when that mode is switched on later.
        g.holdPedal = record.type;
        if (g.pedalSustain != 0) {
            for (EnvelopeGenerator& envelope : mEnvelopes)
                envelope.SetExtendedRelease(g.holdPedal);
        }
        break;

    case EngineCode::kSustainPedal:
        SetSustainPedal(record);
        break;

    case EngineCode::kFootController:
        g.footController = record.controller;
        break;

    case EngineCode::kExpressionPedals:
        g.expressionPedal = record.type;
        g.wahPedal = record.option;
        break;

    case EngineCode::kLfoLink:
        LinkCardLfo(record);
        break;

    case EngineCode::kPitchBendRange: // pitch-bend range
        // Adding 0.5 before truncating rounds a positive bend to the nearest semitone: 0.5 gives
        // 12.5 and so 12, while 0.1 gives 2.9 and so 2. The value stays a float, so a large bend
        // causes no integer overflow. Type 0 sends -1 in place of a range.
        mOscCommand.pitchRange = record.type != 0
            ? std::trunc(record.bend * 24.0f + 0.5f) : -1.0f;   // whole semitones, any bend
        mOscillators[0].Command(mOscCommand, VoiceOscillator::kPitchRangeCode);
        mOscillators[1].Command(mOscCommand, VoiceOscillator::kPitchRangeCode);
        g.wheelToVibrato = record.enable;
        break;

    case EngineCode::kVoicesPerCard:
        // The limit keeps the row loops within a card's four voices. Zero is allowed: StartVoice
        // then records a key but starts nothing. Release loops run over kRowCount instead, so
        // voices on rows that have just been switched off can still be released.
        g.voicesPerCard = std::min(std::max(record.count, 0), kRowCount);
        break;

    case EngineCode::kMasterTune: // master tune
        g.masterTune = record.level;
        // masterTune is a factor in both lines of every voice, so all the products have to be
        // rebuilt, including those of voices that are not playing.
        for (int32_t v = 0; v < kVoiceCount; ++v) {
            UpdateLinePitch(v, 0);
            UpdateLinePitch(v, 1);
        }
        break;

    case EngineCode::kCardSpread:
        ApplyDetuneSpread(record);
        break;

    default: // unhandled codes do nothing
        break;
    }
}

// The rate of code 2: the engine's own coefficients, then every module.
void HarvenEngine::ApplySampleRate(const EngineCommand& record)
{
    mSampleRate = record.value;
    // SetPortamento and TriggerVoice use this to turn milliseconds into samples; a rate of 48000
    // gives 48.
    mSamplesPerMs = mSampleRate * 0.001f;
    // The filters are given the length of one sample in seconds. A rate of zero or below gives 0
    // instead of a division by zero.
    mBusFilters[0].Init(mSampleRate > 0.0f ? 1.0f / mSampleRate : 0.0f);
    mBusFilters[1].Init(mSampleRate > 0.0f ? 1.0f / mSampleRate : 0.0f);
    ComputeRateValues();
    SetSampleRate(mSampleRate);
}

// Oscillator width (clamped in the record), tuning and noise of a line of a card.
void HarvenEngine::SetCardOscillator(EngineCommand& record, EngineCode code)
{
    const int32_t line = CodeOffset(code, EngineCode::kOscillator1);
    // The test is written as a negation so that a width that is not a number also becomes 0. A
    // width of -0.2 becomes 0 and 1.0 becomes 0.99, and the caller's record keeps the limited
    // value.
    if (!(record.width >= 0.0f))
        record.width = 0.0f;
    else if (record.width > 0.99f)
        record.width = 0.99f;
    for (int32_t row = 0; row < kRowCount; ++row) {
        const int32_t v = CardVoice(record.card, row);
        mVoices[v].oscWidth[line] = record.width;
        // Here the tune index sets tuneRatio. It must be stored before UpdateLinePitch runs, which
        // reads it.
        mVoices[v].tuneRatio[line] = SemitoneRatio(record.tuneIndex);
        UpdateLinePitch(v, line);
        mOscCommand.voice = v;
        mOscCommand.noiseLevel = record.amount;
        mOscillators[line].Command(mOscCommand, VoiceOscillator::kNoiseCode);
    }
}

// Fixed pitch, waveform switches and range of a line of a card.
void HarvenEngine::SetCardWaveforms(const EngineCommand& record, EngineCode code)
{
    const int32_t line = CodeOffset(code, EngineCode::kWaveforms1);
    for (int32_t row = 0; row < kRowCount; ++row) {
        const int32_t v = CardVoice(record.card, row);
        // The fixed pitch is kept per line, but a voice has a single oscSync. Only the first
        // line's code sets it, so a command for the second line cannot overwrite it.
        mVoices[v].fixedPitch[line] = record.fixedPitch;
        if (line == 0)
            mVoices[v].oscSync = record.oscSync;
        mOscCommand.voice = v;
        mOscCommand.sawOn = record.sawOn;
        mOscCommand.pulseOn = record.pulseOn;
        mOscCommand.triangleOn = record.triangleOn;
        mOscillators[line].Command(mOscCommand, VoiceOscillator::kWaveformsCode);
        // The same record field feeds three separate factors depending on the code: rangeRatio
        // here, tuneRatio in SetCardOscillator and transposeRatio in the card transposition. They
        // multiply in UpdateLinePitch and do not replace one another.
        mVoices[v].rangeRatio[line] = SemitoneRatio(record.tuneIndex);
        UpdateLinePitch(v, line);
    }
}

// Portamento time, initial touch and glissando.
void HarvenEngine::SetPortamento(const EngineCommand& record)
{
    EngineGlobals& g = mGlobals;
    // Zero needs its own branch, since it would divide by zero here and, through a glideStep of 0,
    // again where glissStep is computed.
    if (record.glideMs != 0.0f) {
        // The coefficient shrinks as the time grows. With 100 ms at 48 samples per ms the exponent
        // is -100 / 4800, which gives about 0.0206; glideStep becomes 2000, so a voice's glissStep
        // is 127 / 2000, or 0.0635.
        g.glideCoefficient = 1.0f - std::exp(-100.0f / (record.glideMs * mSamplesPerMs));
        g.glideStep = record.glideMs * 20.0f;
    } else {
        // A coefficient of 1 covers the whole distance at once, and a glideStep of 1 makes
        // glissStep 127.
        g.glideCoefficient = 1.0f;
        g.glideStep = 1.0f;
    }
    // TriggerVoice reads this value when a note starts, so voices already playing keep the touch
    // pitch they were given.
    g.initialTouch = PortamentoView{record}.InitialTouch();
    g.glissando = PortamentoView{record}.Glissando();
}

// One voice LFO's settings for a card.
void HarvenEngine::SetCardLfo(const EngineCommand& record)
{
    // An index outside 0..1 picks the nearer LFO: -1 selects the first and 5 the second.
    ModLfo& lfo = mLfos[std::min(std::max(record.index, 0), 1)];
    for (int32_t row = 0; row < kRowCount; ++row) {
        mLfoCommand.voice = CardVoiceUnclamped(record.card, row);
        mLfoCommand.rate = record.rate;
        mLfoCommand.shape = record.wave;
        mLfoCommand.sync = record.sync;
        mLfoCommand.tempo = record.tempo;
        mLfoCommand.division = record.division;
        lfo.Command(mLfoCommand, ModLfo::kSettingsCode);
    }
}

// One envelope's settings for a card.
void HarvenEngine::SetCardEnvelope(const EngineCommand& record)
{
    // An index outside 0..3 is moved to the nearer end, so 9 sets the last envelope.
    EnvelopeGenerator& envelope = mEnvelopes[std::min(std::max(record.index, 0), 3)];
    for (int32_t row = 0; row < kRowCount; ++row) {
        mEnvCommand.voice = CardVoiceUnclamped(record.card, row);
        mEnvCommand.attackMs = record.attackMs;
        mEnvCommand.decayMs = record.decayMs;
        // SetSustainPedal uses this same field for the extra release time, so each of the two must
        // fill it before sending its own code.
        mEnvCommand.releaseMs = record.releaseMs;
        mEnvCommand.restLevel = record.restLevel;
        mEnvCommand.peakLevel = record.peakLevel;
        mEnvCommand.sustainLevel = record.sustainLevel;
        envelope.Command(mEnvCommand, EnvelopeGenerator::kVoiceSettings);
    }
}

// Keyboard scaling amounts; the keyed voices follow at once.
void HarvenEngine::SetKeyScaling(const EngineCommand& record)
{
    EngineGlobals& g = mGlobals;
    const KeyScalingView scaling{record};
    // Maps 0..1 onto -1..1 with 0.5 as no scaling; 0.75 gives 0.5. The order low brilliance, high
    // brilliance, low level, high level is the one UpdateKeyTracking indexes, so the two have to
    // change together.
    g.keyScaling[0] = (scaling.BrillianceLow() - 0.5f) * 2.0f;
    g.keyScaling[1] = (scaling.BrillianceHigh() - 0.5f) * 2.0f;
    g.keyScaling[2] = (scaling.LevelLow() - 0.5f) * 2.0f;
    g.keyScaling[3] = (scaling.LevelHigh() - 0.5f) * 2.0f;
    for (int32_t v = 0; v < kVoiceCount; ++v) {
        // Free voices hold a negative key and are skipped. They pick up the new amounts when they
        // are next triggered.
        if (mVoices[v].voiceKey > 0)
            UpdateKeyTracking(mVoices[v].voiceKey, v);
    }
}

// Both ring modulators' settings and the ring path switch.
void HarvenEngine::SetRingModulation(const EngineCommand& record)
{
    EngineGlobals& g = mGlobals;
    const RingModulatorView ring{record};
    mRingCommand.rate = ring.Rate();
    mRingCommand.mix = ring.Mix();
    mRingCommand.attackMs = ring.AttackMs();
    mRingCommand.decayMs = ring.DecayMs();
    mRingCommand.depth = ring.Depth();
    CommandRingModulators(RingModulator::kSettings);
    // The settings above are sent whether or not the path is on, so they are already in place when
    // it is switched on.
    g.ringModOn = ring.On();
}

// Chorus settings and whether it runs.
void HarvenEngine::SetChorus(const EngineCommand& record)
{
    EngineGlobals& g = mGlobals;
    const ChorusView chorus{record};
    mChorusSettings.mode = chorus.Type();
    mChorusSettings.rate = chorus.Rate();
    mChorusSettings.depth = chorus.Depth();
    mChorusSettings.fixed = 25.0f;
    mChorus.Settings(mChorusSettings, ChorusEffect::kSettingsCode);
    // The chorus stops only when it is off and its type is not 0. Type 0 keeps it running even
    // with the switch off.
    g.chorusRunning = (chorus.On() == 0 && chorus.Type() != 0) ? 0 : 1;
}

// Delay settings; switching it off clears its lines.
void HarvenEngine::SetDelay(const EngineCommand& record)
{
    EngineGlobals& g = mGlobals;
    const DelayView delay{record};
    mDelaySettings.sync = delay.Sync();
    mDelaySettings.tempo = delay.Tempo();
    mDelaySettings.division = delay.Division();
    mDelaySettings.timeMs = delay.TimeMs();
    mDelaySettings.feedback = delay.Feedback();
    mDelaySettings.mix = delay.Mix();
    mDelay.Settings(mDelaySettings, DelayEffect::kSettingsCode);
    // delayRunning still holds the previous state here, so it may only be overwritten after this
    // test. A second off command finds 0 and does not clear again.
    if (delay.On() == 0 && g.delayRunning == 1)
        mDelay.Clear();
    g.delayRunning = delay.On();
}

// Pedal modes and the extra release time.
void HarvenEngine::SetSustainPedal(const EngineCommand& record)
{
    EngineGlobals& g = mGlobals;
    g.pedalPortamento = record.type;
    g.pedalSustain = record.enable;
    // With the mode on, the envelopes take the pedal position stored by kHoldPedal. With it off
    // they are given 1 whatever the pedal does.
    for (EnvelopeGenerator& envelope : mEnvelopes)
        envelope.SetExtendedRelease(record.enable != 0 ? g.holdPedal : 1);
    g.sustainOption = record.option;
    mEnvCommand.releaseMs = record.releaseMs;
    CommandEnvelopes(EnvelopeGenerator::kExtraRelease);
}

// Links (or unlinks) a card's voices to the voice an LFO follows.
void HarvenEngine::LinkCardLfo(const EngineCommand& record)
{
    ModLfo& lfo = mLfos[std::min(std::max(record.index, 0), 1)];
    for (int32_t row = 0; row < kRowCount; ++row) {
        const int32_t v = CardVoice(record.card, row);
        // A negative type removes the link; otherwise the type is the number of the voice to
        // follow. Card 5 with type 3 links voices 5, 13, 21 and 29 to voice 3.
        if (record.type < 0)
            lfo.UnlinkVoice(v);
        else
            lfo.LinkVoice(v, record.type);
    }
}

// Each of the card's voices gets its own small pitch and cutoff offset: a chaotic part plus a
// part growing with the voice number.
void HarvenEngine::ApplyDetuneSpread(const EngineCommand& record)
{
    const float a = record.level;
    for (int32_t row = 0; row < kRowCount; ++row) {
        const int32_t v = CardVoice(record.card, row);
        // One step is drawn per row, so the four voices differ. StartOnRandomCard and the
        // arpeggiator draw from the same generator, so each use moves the sequence on for the
        // others.
        const double x = mChaos.Step();
        const double offset = v * 0.03125 * a;
        // For voice 8 with a level of 1 and x of 0.5, offset is 0.25: the pitch factor becomes
        // 0.005 + 0.025 + 1 = 1.03 and the cutoff factor 0.1 + 0.075 + 1 = 1.175. A level of 0
        // gives exactly 1 for both.
        mVoices[v].spreadPitch = static_cast<float>(x * 0.01 * a + offset * 0.1 + 1.0);
        mVoices[v].spreadCutoff = static_cast<float>(x * 0.2 * a + offset * 0.3 + 1.0);
        UpdateLinePitch(v, 0);
        UpdateLinePitch(v, 1);
        mOscCommand.voice = v;
        // Unlike the two factors above, this value does not fall to nothing at level 0: it stays
        // at 0.002.
        mOscCommand.value6A = a * 0.1f + 0.002f;
        mOscCommand.value6B = 0.01f;
        mOscillators[0].Command(mOscCommand, VoiceOscillator::kSpreadCode);
        mOscillators[1].Command(mOscCommand, VoiceOscillator::kSpreadCode);
    }
}

// When ApplySettings returns true the engine starts from silence: waiting notes are dropped, the
// collected keys are cleared and every zone's voices are released. SetOn runs in either case,
// after that clean-up.
void HarvenEngine::ApplyArpeggiatorSettings(EngineCommand& record)
{
    if (mArpeggiator.ApplySettings(record)) {
        // Emptied before the voices are released, so that no note-on queued earlier starts a voice
        // afterwards.
        mNoteRing.Clear();
        for (int32_t z = 0; z < kZoneCount; ++z) {
            mArpeggiator.ClearZone(z);
            ReleaseZoneVoices(mZones[z], -1, 0);
            if (mZones[z].RangeIncludes(-1))
                ReportNote(-1, false);
        }
    }
    mArpeggiator.SetOn(record.arpOn);
}

// Stores the zone's channel, key limits and modes. A command with type 0 also releases the zone's
// voices, even if the zone was not arpeggiated before, so changing just a key limit of such a zone
// ends its notes.
void HarvenEngine::SetUpZone(const EngineCommand& record)
{
    const int32_t z = ClampZone(record.zone);
    KeyboardZone& zone = mZones[z];
    zone.zoneChannel = record.zoneChannel;
    zone.lowKey = record.lowKey;
    zone.highKey = record.highKey;
    zone.zoneMode = record.zoneMode;
    zone.zoneArp = record.type;
    if (zone.zoneArp == 0) {
        mArpeggiator.ClearZone(z);
        ReleaseZoneVoices(zone, -1, 0);
        if (zone.RangeIncludes(-1))
            ReportNote(-1, false);
    }
}

// Moves a card to one zone in a fixed order: release the voices, take the card out of its old
// zone, add it to the new one, then sort.
void HarvenEngine::AssignCard(const EngineCommand& record)
{
    const int32_t card = ClampCard(record.card);
    // A negative zone counts as zone 0. A zone of kZoneCount or more leaves the card in no zone,
    // which is how a card is switched out.
    const int32_t target = std::max(record.zone, 0);

    // This has to come before the lists change. ReleaseZoneVoices finds voices through zone.cards,
    // so the voices of a card already taken out would be missed and keep sounding.
    for (KeyboardZone& zone : mZones) {
        if (zone.cardCount > 0) {
            ReleaseZoneVoices(zone, -1, 0);
            if (zone.RangeIncludes(-1))
                ReportNote(-1, false);
        }
    }
    for (KeyboardZone& zone : mZones) {
        for (int32_t i = 0; i < zone.cardCount; ++i) {
            if (zone.cards[i] != card)
                continue;
            // The last entry fills the gap, which disturbs the order until the sort below.
            // Removing card 1 from {1, 4, 6} leaves {6, 4, -1} with a count of 2, sorted later to
            // {4, 6}.
            zone.cards[i] = zone.cards[zone.cardCount - 1];
            zone.cards[zone.cardCount - 1] = -1;
            --zone.cardCount;
            break;
        }
    }
    if (target < kZoneCount) {
        KeyboardZone& zone = mZones[target];
        zone.cards[zone.cardCount] = card;
        ++zone.cardCount;
    }
    // The order of the cards matters to the voice allocation: rotation and the first-free search
    // walk the list from the front.
    for (KeyboardZone& zone : mZones)
        std::sort(zone.cards, zone.cards + zone.cardCount);
}

} // namespace Processor
} // namespace Velmora
