// The instrument-wide parameters heard through the module: zones and card assignments, which
// patch each card plays, single- and multi-patch mode, the effects, the master volume and the
// controls that silence the instrument. The module is loaded by path and driven through its
// factory; every result is measured from the rendered audio or the card-activity packets.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "processor/engine/program/ParameterList.h"
#include "processor/shell/ProcessorInterfaces.h"

using namespace Velmora::Processor;

namespace {

constexpr const char* kModulePath = HARVEN_PROCESSOR_MODULE_PATH;
constexpr float kSampleRate = 44100.0f;
constexpr std::int32_t kCallFrames = 441; // 10 ms per host call
constexpr std::int32_t kCards = 8;

using G1 = GlobalParam1;
using G2 = GlobalParam2;
using A = PatchParamA;

constexpr std::uint32_t Id(G1 param) { return ParameterList::IdOf(param); }
constexpr std::uint32_t Id(G2 param) { return ParameterList::IdOf(param); }
constexpr std::uint32_t Id(A param, std::int32_t patch) { return ParameterList::IdOf(param, patch); }
constexpr std::uint32_t CardId(G1 first, std::int32_t card) { return Id(first) + static_cast<std::uint32_t>(card); }
constexpr std::uint32_t CardId(G2 first, std::int32_t card) { return Id(first) + static_cast<std::uint32_t>(card); }
constexpr std::uint32_t ZoneId(G2 zone1Field, std::int32_t zone)
{
    return Id(zone1Field) + 5u * static_cast<std::uint32_t>(zone);
}

// Normalised values of the parameters whose range is not [0, 1].
constexpr float KeyValue(int key) { return (static_cast<float>(key) - 24.0f + 0.5f) / 96.0f; } // [24, 120]
constexpr float ChannelValue(int channel) { return (static_cast<float>(channel) + 0.5f) / 16.0f; } // [0, 16]
constexpr float kAnyChannel = 1.0f;                                                               // 16
constexpr float ZoneOfCardValue(int zone) { return (static_cast<float>(zone) + 0.5f) / 4.0f; }    // [0, 4]
constexpr float kNoZone = 1.0f;                                                                   // 4
constexpr float PatchValue(int patch) { return static_cast<float>(patch) / 7.0f; }               // [0, 7]
constexpr float kUnisonMode = 1.0f;    // ZONEz_MODE 6: every card of the zone plays the key
constexpr float kFirstFreeMode = 0.5f; // ZONEz_MODE 3

/** Test names from the table rows. */
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

double Energy(const std::vector<float>& samples, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    for (std::size_t i = begin; i < end && i < samples.size(); ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return sum;
}

double Rms(const std::vector<float>& samples, std::size_t begin, std::size_t end)
{
    return std::sqrt(Energy(samples, begin, end) / static_cast<double>(end - begin));
}

/** Share of the right channel that is not a scaled copy of the left one: 0 for a panned mono
    signal, clearly above 0 for a stereo image. */
double StereoResidual(const Stereo& audio, std::size_t begin, std::size_t end)
{
    double lr = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        lr += static_cast<double>(audio.left[i]) * audio.right[i];
    const double ll = Energy(audio.left, begin, end);
    const double rr = Energy(audio.right, begin, end);
    const double k = lr / ll;
    return (rr - 2.0 * k * lr + k * k * ll) / rr;
}

std::size_t Frames(double ms) { return static_cast<std::size_t>(ms * kSampleRate / 1000.0); }

/** One processor of the module with the default program applied, as a host plays it. */
class Instrument
{
public:
    explicit Instrument(IProcessorFactory& factory) : mProcessor(factory.CreateProcessor())
    {
        for (auto& channel : mChannels)
            channel.assign(kCallFrames, 0.0f);
        mPointers = {mChannels[0].data(), mChannels[1].data()};
        if (mProcessor == nullptr)
            return;
        mReady = mProcessor->Initialize(nullptr);
        mReady = mReady && mProcessor->SetSampleRate(&kSampleRate);
        // The default program reaches the engine the way a restored state does.
        std::vector<std::uint8_t> state(5408);
        std::uint64_t size = state.size();
        mReady = mReady && mProcessor->GetState(state.data(), size) && mProcessor->SetState(state.data(), size);
    }

    ~Instrument()
    {
        if (mProcessor != nullptr) {
            mProcessor->Terminate();
            delete mProcessor;
        }
    }

    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    bool Ready() const { return mReady; }

    /** Sets a parameter between host calls. */
    void Set(std::uint32_t id, float value) { EXPECT_TRUE(mProcessor->SetParameter(id, value)) << "id " << id; }

    float Get(std::uint32_t id)
    {
        float value = -1.0f;
        EXPECT_TRUE(mProcessor->GetParameter(id, value)) << "id " << id;
        return value;
    }

    /** Sends a parameter change with the next host call, at its first frame. */
    void SetInCall(std::uint32_t id, float value)
    {
        ParameterPacket packet;
        packet.mId = id;
        packet.mOffset = 0;
        packet.mValue = value;
        mParams.push_back(packet);
    }

    void NoteOn(int key, int velocity = 100, int channel = 0)
    {
        mEvents.push_back(Midi(0x90 | channel, key, velocity));
    }
    void NoteOff(int key, int channel = 0) { mEvents.push_back(Midi(0x80 | channel, key, 0)); }

    /** Renders `frames` frames (whole host calls of 10 ms); queued events go with the first. */
    Stereo Render(std::size_t frames)
    {
        Stereo audio;
        while (audio.left.size() < frames) {
            ProcessData data;
            data.mOutputs = mPointers.data();
            data.mNumOutputs = 2;
            data.mNumFrames = kCallFrames;
            data.mMidiIn = mEvents.data();
            data.mNumMidiIn = static_cast<std::uint32_t>(mEvents.size());
            data.mParamsIn = mParams.data();
            data.mNumParamsIn = static_cast<std::uint32_t>(mParams.size());
            EXPECT_TRUE(mProcessor->Process(data));
            mEvents.clear();
            mParams.clear();
            if (data.mNumParamsOut == kCards && data.mParamsOut[0].mId == Id(G2::kLED_VOIE1)) {
                for (int c = 0; c < kCards; ++c)
                    mCardVoices[static_cast<std::size_t>(c)] = data.mParamsOut[c].mValue;
            }
            audio.left.insert(audio.left.end(), mChannels[0].begin(), mChannels[0].end());
            audio.right.insert(audio.right.end(), mChannels[1].begin(), mChannels[1].end());
        }
        return audio;
    }

    /** Sounding voices per card as the last card-activity packets reported them. */
    const std::array<float, kCards>& CardVoices() const { return mCardVoices; }

    /** Bit c set for every card with a sounding voice, after a further 20 ms. */
    unsigned SoundingCards()
    {
        Render(Frames(20.0));
        unsigned mask = 0;
        for (int c = 0; c < kCards; ++c) {
            if (mCardVoices[static_cast<std::size_t>(c)] > 0.0f)
                mask |= 1u << c;
        }
        return mask;
    }

private:
    static MIDIPacket Midi(int status, int key, int velocity)
    {
        MIDIPacket packet;
        packet.mStatus = static_cast<std::uint8_t>(status);
        packet.mData1 = static_cast<std::uint8_t>(key);
        packet.mData2 = static_cast<std::uint8_t>(velocity);
        packet.mOffset = 0;
        packet.mLength = 3;
        return packet;
    }

    IProcessor* mProcessor = nullptr;
    bool mReady = false;
    std::array<std::vector<float>, 2> mChannels;
    std::array<float*, 2> mPointers{};
    std::vector<MIDIPacket> mEvents;
    std::vector<ParameterPacket> mParams;
    std::array<float, kCards> mCardVoices{};
};

class ModuleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mLibrary = Platform::LoadLibrary(kModulePath);
        ASSERT_NE(mLibrary, nullptr) << Platform::LastLoadError();
        auto getFactory = reinterpret_cast<GetProcessorFactoryFunction>(
            Platform::GetSymbol(mLibrary, kGetProcessorFactoryName));
        ASSERT_NE(getFactory, nullptr);
        mFactory = getFactory();
        ASSERT_NE(mFactory, nullptr);
    }

    void TearDown() override
    {
        delete mFactory;
        if (mLibrary != nullptr)
            Platform::FreeLibrary(mLibrary);
    }

    std::unique_ptr<Instrument> Make()
    {
        auto instrument = std::make_unique<Instrument>(*mFactory);
        EXPECT_TRUE(instrument->Ready());
        return instrument;
    }

    /** Silences a patch through its two line volumes. */
    static void MutePatch(Instrument& instrument, int patch)
    {
        instrument.Set(Id(A::kVOLUME_VCA1, patch), 0.0f);
        instrument.Set(Id(A::kVOLUME_VCA2, patch), 0.0f);
    }

    /** Only `card` takes the notes of zone 1; every other card leaves every zone. */
    static void IsolateCard(Instrument& instrument, int card)
    {
        for (int c = 0; c < kCards; ++c)
            instrument.Set(CardId(G2::kAFFECTE_VOIE1, c), c == card ? ZoneOfCardValue(0) : kNoZone);
    }

    /** True when a held note on channel 0 makes an audible sound. */
    static bool Audible(Instrument& instrument, int channel = 0)
    {
        instrument.NoteOn(60, 100, channel);
        const Stereo audio = instrument.Render(Frames(100.0));
        return Rms(audio.left, Frames(30.0), audio.left.size()) + Rms(audio.right, Frames(30.0), audio.right.size()) >
               1e-4;
    }

    Platform::LibraryHandle mLibrary = nullptr;
    IProcessorFactory* mFactory = nullptr;
};

// --- zones and card assignment ----------------------------------------------------------------

struct ZoneCase
{
    const char* name;
    int key;
    int channel;
    unsigned cards; // bit c: card c sounds
};

const ZoneCase kZoneCases[] = {
    {"LowZone", 40, 0, 0x0Fu},
    {"LowZoneTopKey", 59, 0, 0x0Fu},
    {"HighZoneBottomKey", 60, 0, 0x30u},
    {"HighZoneTakesAnyChannel", 70, 9, 0x30u},
    {"LowZoneIgnoresOtherChannels", 40, 3, 0x00u},
    {"AboveEveryZone", 100, 0, 0x00u},
    {"BelowEveryZone", 23, 0, 0x00u},
};

void PrintTo(const ZoneCase& row, std::ostream* out) { *out << row.name; }

class ZoneRouting : public ModuleTest, public testing::WithParamInterface<ZoneCase>
{
};

TEST_P(ZoneRouting, NotesSoundOnTheCardsOfTheZonesThatTakeThem)
{
    const ZoneCase& row = GetParam();
    auto instrument = Make();
    // Zone 1: channel 0, keys 24..59, cards 0..3. Zone 2: any channel, keys 60..96, cards 4, 5.
    // Cards 6 and 7 belong to no zone; zones 3 and 4 have no cards.
    instrument->Set(ZoneId(G2::kZONE1_INPUT, 0), ChannelValue(0));
    instrument->Set(ZoneId(G2::kZONE1_INF, 0), KeyValue(24));
    instrument->Set(ZoneId(G2::kZONE1_SUP, 0), KeyValue(59));
    instrument->Set(ZoneId(G2::kZONE1_MODE, 0), kUnisonMode);
    instrument->Set(ZoneId(G2::kZONE1_INPUT, 1), kAnyChannel);
    instrument->Set(ZoneId(G2::kZONE1_INF, 1), KeyValue(60));
    instrument->Set(ZoneId(G2::kZONE1_SUP, 1), KeyValue(96));
    instrument->Set(ZoneId(G2::kZONE1_MODE, 1), kUnisonMode);
    for (int c = 0; c < kCards; ++c)
        instrument->Set(CardId(G2::kAFFECTE_VOIE1, c),
                        c < 4 ? ZoneOfCardValue(0) : (c < 6 ? ZoneOfCardValue(1) : kNoZone));
    instrument->Render(Frames(20.0));
    EXPECT_EQ(instrument->SoundingCards(), 0u);

    instrument->NoteOn(row.key, 100, row.channel);
    EXPECT_EQ(instrument->SoundingCards(), row.cards);

    instrument->NoteOff(row.key, row.channel);
    EXPECT_EQ(instrument->SoundingCards(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoneRouting, testing::ValuesIn(kZoneCases), CaseName<ZoneCase>);

// --- which patch each card plays ----------------------------------------------------------------

struct CardPatchCase
{
    const char* name;
    std::vector<std::pair<int, int>> before; // {card, patch} set before the patch is muted
    int mutedPatch;
    std::vector<std::pair<int, int>> after;  // {card, patch} set after
    unsigned silentCards;                    // bit c: card c is silent
};

const CardPatchCase kCardPatchCases[] = {
    // By default card c plays patch c.
    {"DefaultAssignment", {}, 5, {}, 0x20u},
    // Nobody plays patch 5 when it is muted; card 2 receives the muted patch when it joins.
    {"CardJoinsAPatchChangedWhileUnplayed", {{5, 0}}, 5, {{2, 5}}, 0x04u},
    {"PatchChangedWhileTwoCardsPlayIt", {{2, 5}}, 5, {}, 0x24u},
    {"CardLeavesTheMutedPatch", {}, 2, {{2, 0}}, 0x00u},
    {"AllCardsOnTheMutedPatch", {{0, 3}, {1, 3}, {2, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}}, 3, {}, 0xFFu},
};

void PrintTo(const CardPatchCase& row, std::ostream* out) { *out << row.name; }

class CardPatches : public ModuleTest, public testing::WithParamInterface<CardPatchCase>
{
};

TEST_P(CardPatches, APatchParameterIsHeardOnlyOnTheCardsThatPlayThePatch)
{
    const CardPatchCase& row = GetParam();
    unsigned silent = 0;
    for (int card = 0; card < kCards; ++card) {
        auto instrument = Make();
        for (const auto& [c, patch] : row.before)
            instrument->Set(CardId(G2::kNUM_PATCH_VOIE1, c), PatchValue(patch));
        MutePatch(*instrument, row.mutedPatch);
        for (const auto& [c, patch] : row.after)
            instrument->Set(CardId(G2::kNUM_PATCH_VOIE1, c), PatchValue(patch));
        IsolateCard(*instrument, card);
        if (!Audible(*instrument))
            silent |= 1u << card;
    }
    EXPECT_EQ(silent, row.silentCards);
}

INSTANTIATE_TEST_SUITE_P(Cases, CardPatches, testing::ValuesIn(kCardPatchCases), CaseName<CardPatchCase>);

struct EditedPatchCase
{
    const char* name;
    int editedBefore;
    std::vector<std::pair<int, int>> cards; // {card, patch} in this order
    int editedAfter;
};

const EditedPatchCase kEditedPatchCases[] = {
    {"StaysWhileACardPlaysIt", 5, {{2, 5}}, 5},
    {"StaysWhenAnotherCardStillPlaysIt", 5, {{2, 5}, {5, 1}}, 5},
    {"FollowsCardOneWhenNoCardPlaysIt", 2, {{2, 5}}, 0},
    {"FollowsCardOnesNewPatch", 3, {{0, 6}, {3, 1}}, 6},
};

void PrintTo(const EditedPatchCase& row, std::ostream* out) { *out << row.name; }

class EditedPatch : public ModuleTest, public testing::WithParamInterface<EditedPatchCase>
{
};

TEST_P(EditedPatch, TheEditedPatchIsAlwaysOneThatACardPlays)
{
    const EditedPatchCase& row = GetParam();
    auto instrument = Make();
    instrument->Set(Id(G2::kCURRENT_EDITED_PATCH), PatchValue(row.editedBefore));
    for (const auto& [card, patch] : row.cards)
        instrument->Set(CardId(G2::kNUM_PATCH_VOIE1, card), PatchValue(patch));
    EXPECT_FLOAT_EQ(instrument->Get(Id(G2::kCURRENT_EDITED_PATCH)) * 7.0f, static_cast<float>(row.editedAfter));
}

INSTANTIATE_TEST_SUITE_P(Cases, EditedPatch, testing::ValuesIn(kEditedPatchCases), CaseName<EditedPatchCase>);

// --- single-patch and multi-patch mode ------------------------------------------------------------

struct PatchModeCase
{
    const char* name;
    bool singleBefore;  // TRAPPE_MULTI set to 1 first
    bool single;        // TRAPPE_MULTI at the end
    int editedPatch;    // CURRENT_EDITED_PATCH, set after the mode
    int mutedPatch;
    int channel;
    bool audible;
};

const PatchModeCase kPatchModeCases[] = {
    {"SingleModePlaysTheEditedPatch", false, true, 3, 3, 0, false},
    {"SingleModeLeavesTheOtherPatches", false, true, 3, 0, 0, true},
    {"SingleModeTakesAnyChannel", false, true, 3, 0, 7, true},
    {"SingleModeFollowsTheEditedPatch", true, true, 5, 5, 0, false},
    {"SingleModeLeavesAPreviouslyEditedPatch", true, true, 5, 3, 0, true},
    {"MultiModeBringsTheCardsBack", true, false, 3, 3, 0, true},
    {"MultiModeBringsTheZoneChannelBack", true, false, 3, 0, 7, false},
};

void PrintTo(const PatchModeCase& row, std::ostream* out) { *out << row.name; }

class PatchMode : public ModuleTest, public testing::WithParamInterface<PatchModeCase>
{
};

TEST_P(PatchMode, CardsPlayTheEditedPatchOnlyInSinglePatchMode)
{
    const PatchModeCase& row = GetParam();
    auto instrument = Make();
    instrument->Set(Id(G2::kCURRENT_EDITED_PATCH), PatchValue(3));
    if (row.singleBefore)
        instrument->Set(Id(G2::kTRAPPE_MULTI), 1.0f);
    instrument->Set(Id(G2::kTRAPPE_MULTI), row.single ? 1.0f : 0.0f);
    instrument->Set(Id(G2::kCURRENT_EDITED_PATCH), PatchValue(row.editedPatch));
    MutePatch(*instrument, row.mutedPatch);
    instrument->Render(Frames(20.0));
    EXPECT_EQ(Audible(*instrument, row.channel), row.audible);
}

INSTANTIATE_TEST_SUITE_P(Cases, PatchMode, testing::ValuesIn(kPatchModeCases), CaseName<PatchModeCase>);

struct PolyphonyCase
{
    const char* name;
    bool single;
    float voicesPerCard; // NBR_POLY_CARTE, normalised: 1..4 voices
    int notes;
    float voices;        // sounding voices over all cards
    float perCardMost;   // the most any card plays
};

const PolyphonyCase kPolyphonyCases[] = {
    {"SingleModeOneVoicePerCard", true, 1.0f, 12, 8.0f, 1.0f},
    {"SingleModeSpreadsNotesOverTheCards", true, 1.0f, 5, 5.0f, 1.0f},
    {"MultiModeFourVoicesPerCard", false, 1.0f, 12, 12.0f, 2.0f},
    {"MultiModeTwoVoicesPerCard", false, 1.0f / 3.0f, 20, 16.0f, 2.0f},
};

void PrintTo(const PolyphonyCase& row, std::ostream* out) { *out << row.name; }

class Polyphony : public ModuleTest, public testing::WithParamInterface<PolyphonyCase>
{
};

TEST_P(Polyphony, VoicesPerCardFollowTheMode)
{
    const PolyphonyCase& row = GetParam();
    auto instrument = Make();
    instrument->Set(Id(G2::kNBR_POLY_CARTE), row.voicesPerCard);
    instrument->Set(ZoneId(G2::kZONE1_MODE, 0), kFirstFreeMode);
    instrument->Set(Id(G2::kTRAPPE_MULTI), 1.0f);
    if (!row.single)
        instrument->Set(Id(G2::kTRAPPE_MULTI), 0.0f);
    for (int n = 0; n < row.notes; ++n)
        instrument->NoteOn(40 + 2 * n);
    instrument->SoundingCards();
    float total = 0.0f;
    float most = 0.0f;
    for (float voices : instrument->CardVoices()) {
        total += voices;
        most = std::max(most, voices);
    }
    EXPECT_EQ(total, row.voices);
    EXPECT_EQ(most, row.perCardMost);
}

INSTANTIATE_TEST_SUITE_P(Cases, Polyphony, testing::ValuesIn(kPolyphonyCases), CaseName<PolyphonyCase>);

// --- effects and level ------------------------------------------------------------------------------

struct ChorusCase
{
    const char* name;
    float chorusOn;
    float cardEffects; // EFFETS_VOIE of every card
    bool stereo;
};

const ChorusCase kChorusCases[] = {
    {"ChorusOn", 1.0f, 1.0f, true},
    {"ChorusOff", 0.0f, 1.0f, false},
    {"ChorusOnButNoCardSendsToIt", 1.0f, 0.0f, false},
};

void PrintTo(const ChorusCase& row, std::ostream* out) { *out << row.name; }

class Chorus : public ModuleTest, public testing::WithParamInterface<ChorusCase>
{
};

TEST_P(Chorus, TheChorusTurnsTheCardsIntoAStereoImage)
{
    const ChorusCase& row = GetParam();
    auto instrument = Make();
    instrument->Set(Id(G2::kON_DELAI), 0.0f);
    instrument->Set(Id(G1::kSPEED_CHORUS), 0.8f);
    instrument->Set(Id(G1::kDEPTH_CHORUS), 1.0f);
    instrument->Set(Id(G2::kON_CHORUS), row.chorusOn);
    for (int c = 0; c < kCards; ++c)
        instrument->Set(CardId(G2::kEFFETS_VOIE1, c), row.cardEffects);
    instrument->NoteOn(57);
    const Stereo audio = instrument->Render(Frames(500.0));
    ASSERT_GT(Rms(audio.left, Frames(100.0), audio.left.size()), 1e-3);
    const double residual = StereoResidual(audio, Frames(100.0), audio.left.size());
    if (row.stereo)
        EXPECT_GT(residual, 1e-2);
    else
        EXPECT_LT(residual, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, Chorus, testing::ValuesIn(kChorusCases), CaseName<ChorusCase>);

struct DelayCase
{
    const char* name;
    float delayOn;
    float speed;    // SPEED_DELAI
    double echoMs;  // left echo after the note's start; 0 = none
};

const DelayCase kDelayCases[] = {
    {"Echo200Ms", 1.0f, 0.2f, 200.0},
    {"Echo300Ms", 1.0f, 0.3f, 300.0},
    {"DelayOff", 0.0f, 0.2f, 0.0},
};

void PrintTo(const DelayCase& row, std::ostream* out) { *out << row.name; }

class Delay : public ModuleTest, public testing::WithParamInterface<DelayCase>
{
};

TEST_P(Delay, AShortNoteComesBackAfterTheDelayTime)
{
    const DelayCase& row = GetParam();
    auto instrument = Make();
    for (int c = 0; c < kCards; ++c)
        instrument->Set(CardId(G2::kEFFETS_VOIE1, c), 1.0f);
    instrument->Set(Id(G1::kDEPTH_DELAI), 0.0f); // one echo, no repeats
    instrument->Set(Id(G1::kDRY_WET_DELAI), 0.5f);
    instrument->Set(Id(G1::kSPEED_DELAI), row.speed);
    instrument->Set(Id(G2::kON_DELAI), row.delayOn);
    instrument->Render(Frames(1000.0)); // the delay time settles

    instrument->NoteOn(57);
    Stereo audio = instrument->Render(Frames(20.0));
    instrument->NoteOff(57);
    const Stereo rest = instrument->Render(Frames(500.0));
    audio.left.insert(audio.left.end(), rest.left.begin(), rest.left.end());

    // The note starts one block after its call; it lasts 20 ms and a release of 10 ms.
    const std::size_t start = 44;
    const double note = Energy(audio.left, start, start + Frames(20.0));
    ASSERT_GT(note, 1e-3);
    const std::size_t window = Frames(40.0);
    if (row.echoMs == 0.0) {
        EXPECT_LT(Energy(audio.left, start + Frames(60.0), audio.left.size()), note * 1e-8);
        return;
    }
    const std::size_t echo = start + Frames(row.echoMs);
    EXPECT_GT(Energy(audio.left, echo, echo + window), note * 0.1);
    EXPECT_LT(Energy(audio.left, echo - window, echo - Frames(2.0)), note * 1e-4); // nothing just before
}

INSTANTIATE_TEST_SUITE_P(Cases, Delay, testing::ValuesIn(kDelayCases), CaseName<DelayCase>);

struct VolumeCase
{
    const char* name;
    float volume; // VOLUME
    double gain;  // relative to VOLUME 0.5
};

const VolumeCase kVolumeCases[] = {
    {"Quarter", 0.25f, 0.5},
    {"ThreeQuarters", 0.75f, 2.0},
    {"Full", 1.0f, 6.0},
    {"Zero", 0.0f, 0.0},
};

void PrintTo(const VolumeCase& row, std::ostream* out) { *out << row.name; }

class MasterVolume : public ModuleTest, public testing::WithParamInterface<VolumeCase>
{
};

TEST_P(MasterVolume, ScalesTheWholeOutput)
{
    const VolumeCase& row = GetParam();
    auto reference = Make();
    auto scaled = Make();
    reference->Set(Id(G1::kVOLUME), 0.5f);
    scaled->Set(Id(G1::kVOLUME), row.volume);
    reference->NoteOn(48);
    scaled->NoteOn(48);
    const Stereo a = reference->Render(Frames(200.0));
    const Stereo b = scaled->Render(Frames(200.0));
    // Measured once the voices' level glide (10 ms) has settled.
    const std::size_t from = Frames(50.0);
    const double ra = Rms(a.left, from, a.left.size()) + Rms(a.right, from, a.right.size());
    const double rb = Rms(b.left, from, b.left.size()) + Rms(b.right, from, b.right.size());
    ASSERT_GT(ra, 1e-3);
    EXPECT_NEAR(rb / ra, row.gain, 1e-3 * row.gain + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, MasterVolume, testing::ValuesIn(kVolumeCases), CaseName<VolumeCase>);

// --- silencing --------------------------------------------------------------------------------------

struct SilenceCase
{
    const char* name;
    std::uint32_t id;
    float value;
    bool released;   // every gate closes
    bool silentSoon; // the output is silent 50 ms later
};

const SilenceCase kSilenceCases[] = {
    {"PanicStopsEverything", Id(G2::kPANIC), 1.0f, true, true},
    {"PanicActsOnlyOnOne", Id(G2::kPANIC), 0.5f, false, false},
    {"AllNotesOffReleasesWithTheValueZero", Id(G2::kALL_NOTES_OFF), 0.0f, true, true},
    {"AllNotesOffReleasesWithAnyValue", Id(G2::kALL_NOTES_OFF), 0.7f, true, true},
    {"PresetLoadingSilences", Id(G2::kPRESET_LOADING), 1.0f, true, true},
    {"PresetLoadingActsOnlyOnOne", Id(G2::kPRESET_LOADING), 0.5f, false, false},
};

void PrintTo(const SilenceCase& row, std::ostream* out) { *out << row.name; }

class Silencing : public ModuleTest, public testing::WithParamInterface<SilenceCase>
{
};

TEST_P(Silencing, HeldNotesStop)
{
    const SilenceCase& row = GetParam();
    auto instrument = Make();
    instrument->NoteOn(60);
    instrument->NoteOn(64);
    ASSERT_EQ(instrument->SoundingCards(), 0xFFu);

    instrument->SetInCall(row.id, row.value);
    instrument->Render(Frames(10.0));
    EXPECT_EQ(instrument->SoundingCards() == 0u, row.released);
    const Stereo later = instrument->Render(Frames(100.0));
    const double level = Rms(later.left, Frames(50.0), later.left.size());
    if (row.silentSoon)
        EXPECT_LT(level, 1e-6);
    else
        EXPECT_GT(level, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, Silencing, testing::ValuesIn(kSilenceCases), CaseName<SilenceCase>);

TEST_F(ModuleTest, TheEndOfAPresetLoadBringsTheSoundBack)
{
    auto instrument = Make();
    instrument->SetInCall(Id(G2::kPRESET_LOADING), 1.0f);
    instrument->SetInCall(Id(G2::kPRESET_LOADING), 1.0f); // already loading: nothing more
    instrument->Render(Frames(10.0));
    instrument->NoteOn(60);
    EXPECT_LT(Rms(instrument->Render(Frames(50.0)).left, 0, Frames(50.0)), 1e-9);

    const std::uint32_t highPassOn = ParameterList::IdOf(PatchParamB::kON_HIGHT1, 0);
    EXPECT_EQ(instrument->Get(highPassOn), 0.0f); // off in the default program

    instrument->SetInCall(Id(G2::kPRESET_LOADING), 0.0f);
    instrument->Render(Frames(10.0));
    EXPECT_EQ(instrument->SoundingCards(), 0u); // the end of loading stops the notes too
    EXPECT_EQ(instrument->Get(highPassOn), 1.0f); // every stage engaged, neutrally set
    EXPECT_EQ(instrument->Get(Id(A::kCUTOFF_HIGHT1, 0)), 0.0f);
    instrument->NoteOn(60);
    EXPECT_GT(Rms(instrument->Render(Frames(50.0)).left, Frames(20.0), Frames(50.0)), 1e-3);
}

} // namespace
