// The patch programmer heard through the module: the two line selectors write built-in line
// voices over the edited patch, keep the user's own line when they leave their last position and
// bring it back there, and report the 35 re-applied values to the host as program packets.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "processor/engine/program/ParameterList.h"
#include "processor/engine/program/ProgramRecord.h"
#include "processor/shell/ProcessorInterfaces.h"

using namespace Velmora::Processor;

namespace {

constexpr const char* kModulePath = HARVEN_PROCESSOR_MODULE_PATH;
constexpr std::int32_t kCallFrames = 441;
constexpr std::uint32_t kSelector[2] = {2115, 2116}; // PATCH_PROGRAMMER_HIGH (line I), _LOW (line II)
constexpr std::uint32_t kEditedPatch = 2106;          // CURRENT_EDITED_PATCH
constexpr std::uint32_t kSinglePatch = 2088;          // TRAPPE_MULTI

using A = PatchParamA;
using B = PatchParamB;

constexpr float Position(int n) { return static_cast<float>(n) / 12.0f; }
constexpr std::uint32_t Id(A param, int patch) { return ParameterList::IdOf(param, patch); }
constexpr std::uint32_t Id(B param, int patch) { return ParameterList::IdOf(param, patch); }

/** The ids a move of `line`'s selector reports, in report order. */
std::vector<std::uint32_t> ReportedIds(int line, int patch)
{
    const std::uint32_t a = line == 0 ? 0u : 24u;
    const std::uint32_t b = line == 0 ? 0u : 10u;
    std::vector<std::uint32_t> ids;
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 19, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23})
        ids.push_back(Id(static_cast<A>(n), patch) + a);
    for (int n : {0, 1, 3, 4, 5, 6, 7, 8, 9})
        ids.push_back(Id(static_cast<B>(n), patch) + b);
    ids.push_back(Id(B::kOSC1_SYNCHRO, patch));
    ids.push_back(Id(B::kOSC2_DERIVE, patch));
    return ids;
}

/** Test names from the table rows. */
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

bool SameLine(const LineSettings& a, const LineSettings& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/** The line as a restore gives it back: the LFO free-running, untriggered, wave 1; -12 dB. */
LineSettings Restored(LineSettings line)
{
    line.mLfoWave = 1.0f;
    line.mLfoTrigger = 0.0f;
    line.mLfoSync = 0.0f;
    line.mFilterType = 0.0f;
    return line;
}

class PatchProgrammer : public testing::Test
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
        mProcessor = mFactory->CreateProcessor();
        ASSERT_NE(mProcessor, nullptr);
        ASSERT_TRUE(mProcessor->Initialize(nullptr));
        const float rate = 44100.0f;
        ASSERT_TRUE(mProcessor->SetSampleRate(&rate));
        LoadProgram(Program());
    }

    void TearDown() override
    {
        if (mProcessor != nullptr) {
            mProcessor->Terminate();
            delete mProcessor;
        }
        delete mFactory;
        if (mLibrary != nullptr)
            Platform::FreeLibrary(mLibrary);
    }

    ProgramRecord Program()
    {
        ProgramRecord program;
        std::uint64_t size = sizeof program;
        EXPECT_TRUE(mProcessor->GetState(&program, size));
        return program;
    }

    /** Restores `program` as a host restores a state, then takes the outputs it caused. */
    void LoadProgram(const ProgramRecord& program)
    {
        ASSERT_TRUE(mProcessor->SetState(&program, sizeof program));
        for (int i = 0; i < 3; ++i)
            Process();
    }

    LineSettings Line(int patch, int line) { return Program().mPatches[patch].mLines[line]; }

    void Set(std::uint32_t id, float value) { EXPECT_TRUE(mProcessor->SetParameter(id, value)) << "id " << id; }

    float Get(std::uint32_t id)
    {
        float value = -1.0f;
        EXPECT_TRUE(mProcessor->GetParameter(id, value)) << "id " << id;
        return value;
    }

    /** One host call; returns its outgoing parameter packets. */
    std::vector<ParameterPacket> Process(const std::vector<MIDIPacket>& events = {})
    {
        ProcessData data;
        data.mOutputs = mPointers.data();
        data.mNumOutputs = 2;
        data.mNumFrames = kCallFrames;
        data.mMidiIn = const_cast<MIDIPacket*>(events.data());
        data.mNumMidiIn = static_cast<std::uint32_t>(events.size());
        EXPECT_TRUE(mProcessor->Process(data));
        mLastLevel = 0.0;
        for (int i = 0; i < kCallFrames; ++i)
            mLastLevel += std::fabs(mLeft[static_cast<std::size_t>(i)]) +
                          std::fabs(mRight[static_cast<std::size_t>(i)]);
        return std::vector<ParameterPacket>(data.mParamsOut, data.mParamsOut + data.mNumParamsOut);
    }

    /** The program packets of the next host call; empty when the call reports something else. */
    std::vector<ParameterPacket> ProgramPackets()
    {
        std::vector<ParameterPacket> packets = Process();
        if (packets.size() != 35)
            packets.clear();
        return packets;
    }

    /** Mean absolute output of a held note from 30 to 130 ms after its start. The amplifier
        levels glide after a change, so the instrument first settles for 50 ms. */
    double HeldNoteLevel()
    {
        for (int i = 0; i < 5; ++i)
            Process();
        MIDIPacket on;
        on.mStatus = 0x90;
        on.mData1 = 60;
        on.mData2 = 100;
        on.mLength = 3;
        Process({on});
        for (int i = 0; i < 2; ++i)
            Process();
        double level = 0.0;
        for (int i = 0; i < 10; ++i) {
            Process();
            level += mLastLevel;
        }
        return level / (20.0 * kCallFrames);
    }

    Platform::LibraryHandle mLibrary = nullptr;
    IProcessorFactory* mFactory = nullptr;
    IProcessor* mProcessor = nullptr;
    std::array<float, kCallFrames> mLeft{};
    std::array<float, kCallFrames> mRight{};
    std::array<float*, 2> mPointers{mLeft.data(), mRight.data()};
    double mLastLevel = 0.0;
};

// --- selector moves --------------------------------------------------------------------------------

enum class LineAfter
{
    kUnchanged, ///< as before the move
    kBuiltIn,   ///< a built-in voice: new values, the user's range and tuning
    kUserLine,  ///< the user's line as it was when the selector first left its last position
};

struct MoveCase
{
    const char* name;
    int line;
    float from; // reached first (the selector starts at its last position, 1)
    float to;
    bool reported;
    LineAfter after;
};

const MoveCase kMoveCases[] = {
    {"LeavingTheLastPositionLoadsAVoice", 0, 1.0f, Position(2), true, LineAfter::kBuiltIn},
    {"ComingBackRestoresTheUserLine", 0, Position(2), 1.0f, true, LineAfter::kUserLine},
    {"VoiceToVoice", 0, Position(2), Position(7), true, LineAfter::kBuiltIn},
    {"PositionZeroLoadsNothing", 0, Position(5), 0.0f, false, LineAfter::kUnchanged},
    {"LeavingForPositionZeroOnlySaves", 0, 1.0f, 0.0f, false, LineAfter::kUnchanged},
    {"BackFromZeroRestoresTheLineKeptOnLeaving", 0, 0.0f, 1.0f, true, LineAfter::kUserLine},
    {"TheSamePositionAgainChangesNothing", 0, Position(3), Position(3), false, LineAfter::kUnchanged},
    {"LineTwoSelector", 1, 1.0f, Position(11), true, LineAfter::kBuiltIn},
    {"LineTwoRestore", 1, Position(4), 1.0f, true, LineAfter::kUserLine},
};

void PrintTo(const MoveCase& row, std::ostream* out) { *out << row.name; }

class SelectorMove : public PatchProgrammer, public testing::WithParamInterface<MoveCase>
{
};

TEST_P(SelectorMove, ChangesTheLineOfTheEditedPatch)
{
    const MoveCase& row = GetParam();
    const int patch = 2;
    const int line = row.line;
    const int other = 1 - line;
    const A cutoffLow = line == 0 ? A::kCUTOFF_LOW1 : A::kCUTOFF_LOW2;
    Set(kEditedPatch, static_cast<float>(patch) / 7.0f);
    // A user line with its own range and tuning and an LFO the restore resets.
    Set(Id(line == 0 ? B::kRANGE1 : B::kRANGE2, patch), 0.9f);
    Set(Id(line == 0 ? A::kOSC1_ACCORD : A::kOSC2_ACCORD, patch), 0.7f);
    Set(Id(line == 0 ? B::kLFO1_WAVE : B::kLFO2_WAVE, patch), 0.3f);
    Set(Id(line == 0 ? B::kLFO1_SYNC : B::kLFO2_SYNC, patch), 1.0f);
    Set(Id(cutoffLow, patch), 0.321f);
    Set(Id(B::kOSC1_SYNCHRO, patch), 1.0f);
    const LineSettings user = Line(patch, line);
    const ProgramRecord start = Program();

    if (row.from != 1.0f)
        Set(kSelector[line], row.from);
    Set(Id(cutoffLow, patch), 0.123f); // an edit after the first move: never kept
    ProgramPackets();
    const ProgramRecord before = Program();

    Set(kSelector[line], row.to);
    const std::vector<ParameterPacket> packets = ProgramPackets();
    const ProgramRecord after = Program();
    const LineSettings& now = after.mPatches[patch].mLines[line];

    EXPECT_EQ(after.mGlobal.mProgrammerHighLast, line == 0 ? row.to : 1.0f);
    EXPECT_EQ(after.mGlobal.mProgrammerLowLast, line == 1 ? row.to : 1.0f);
    EXPECT_TRUE(SameLine(after.mPatches[patch].mLines[other], start.mPatches[patch].mLines[other]));
    for (int p = 0; p < 8; ++p) {
        if (p != patch) {
            EXPECT_EQ(std::memcmp(&after.mPatches[p], &start.mPatches[p], sizeof(PatchRecord)), 0) << "patch " << p;
        }
    }

    if (!row.reported) {
        EXPECT_TRUE(packets.empty());
        EXPECT_EQ(std::memcmp(&after.mPatches, &before.mPatches, sizeof after.mPatches), 0);
        return;
    }

    const std::vector<std::uint32_t> ids = ReportedIds(line, patch);
    ASSERT_EQ(packets.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(packets[i].mId, ids[i]) << i;
        EXPECT_EQ(packets[i].mValue, Get(ids[i])) << i;
    }
    EXPECT_EQ(after.mPatches[patch].mOscSync, 0.0f);
    EXPECT_EQ(after.mPatches[patch].mDerive, 0.0f);

    if (row.after == LineAfter::kUserLine) {
        EXPECT_TRUE(SameLine(now, Restored(user)));
    } else {
        EXPECT_FALSE(SameLine(now, before.mPatches[patch].mLines[line]));
        EXPECT_EQ(now.mRange, user.mRange);
        EXPECT_EQ(now.mTune, user.mTune);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectorMove, testing::ValuesIn(kMoveCases), CaseName<MoveCase>);

// --- built-in voices -------------------------------------------------------------------------------

struct VoiceCase
{
    int line;
    int voice;
};

void PrintTo(const VoiceCase& row, std::ostream* out) { *out << "line " << row.line << " voice " << row.voice; }

std::vector<VoiceCase> AllVoices()
{
    std::vector<VoiceCase> voices;
    for (int line = 0; line < 2; ++line)
        for (int voice = 0; voice < 11; ++voice)
            voices.push_back({line, voice});
    return voices;
}

class BuiltInVoice : public PatchProgrammer, public testing::WithParamInterface<VoiceCase>
{
protected:
    /** Loads the row's voice into patch `patch` from a fresh selector. */
    LineSettings Load(int patch)
    {
        const VoiceCase& row = GetParam();
        Set(kEditedPatch, static_cast<float>(patch) / 7.0f);
        Set(kSelector[row.line], Position(row.voice + 1));
        return Line(patch, row.line);
    }
};

TEST_P(BuiltInVoice, WritesTheSharedValuesAndKeepsRangeAndTuning)
{
    const VoiceCase& row = GetParam();
    const int patch = (row.line * 11 + row.voice) % 8;
    const LineSettings user = Line(patch, row.line);
    const LineSettings line = Load(patch);

    EXPECT_EQ(line.mRange, user.mRange);
    EXPECT_EQ(line.mTune, user.mTune);
    EXPECT_EQ(line.mFilterLevel, row.line == 1 && row.voice == 5 ? 0.6875f : 1.0f);
    EXPECT_EQ(line.mVolume, 1.0f);
    EXPECT_EQ(line.mNoise, 0.0f);
    EXPECT_EQ(line.mLfoWave, 1.0f);
    EXPECT_EQ(line.mLfoTrigger, 0.0f);
    EXPECT_EQ(line.mLfoSync, 0.0f);
    EXPECT_EQ(line.mLowFilterOn, 1.0f);
    EXPECT_EQ(line.mFixedPitch, 0.0f);
    EXPECT_EQ(line.mFilterType, 0.0f);
    EXPECT_EQ(line.mFilterEnvelope.mSustainLevel, 0.0f);
    EXPECT_EQ(line.mAmpEnvelope.mInitialLevel, 0.0f);
    EXPECT_EQ(line.mAmpEnvelope.mAttackLevel, 1.0f);
    if (!(row.line == 0 && row.voice == 10)) {
        EXPECT_EQ(line.mLfoSpeed, 0.5f);
        EXPECT_EQ(line.mLfoDepth, 0.0f);
    }
    float fields[sizeof(LineSettings) / sizeof(float)];
    std::memcpy(fields, &line, sizeof line);
    for (float value : fields) {
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BuiltInVoice, testing::ValuesIn(AllVoices()),
                         [](const testing::TestParamInfo<VoiceCase>& info) {
                             return std::string(info.param.line == 0 ? "LineI" : "LineII") + "Voice" +
                                    std::to_string(info.param.voice);
                         });

TEST_F(PatchProgrammer, EveryBuiltInVoiceIsItsOwn)
{
    std::vector<LineSettings> voices[2];
    for (int line = 0; line < 2; ++line) {
        for (int voice = 0; voice < 11; ++voice) {
            Set(kSelector[line], Position(voice + 1));
            voices[line].push_back(Line(0, line));
        }
        for (int a = 0; a < 11; ++a)
            for (int b = a + 1; b < 11; ++b)
                EXPECT_FALSE(SameLine(voices[line][static_cast<std::size_t>(a)],
                                      voices[line][static_cast<std::size_t>(b)]))
                    << "line " << line << " voices " << a << " and " << b;
    }
}

struct FullVoiceCase
{
    const char* name;
    int voice;
    std::array<float, 25> values; // in the order of the fields below
};

// Width, sine, high cutoff and resonance, low cutoff and resonance, initial brilliance and level,
// after brilliance and level, LFO speed and depth, filter attack, decay, release, initial level,
// attack level, amplitude attack, decay, sustain, release, saw/triangle, square, sine stage,
// high-pass stage.
const FullVoiceCase kFullVoices[] = {
    {"LineIVoice0", 0, {0.0f, 0.0f, 0.4946874f, 0.50125f, 0.739375f, 0.3828125f, 0.1796875f, 0.25f, 0.0f, 0.09375f,
                        0.5f, 0.0f, 0.37725f, 0.4871875f, 0.50375f, 0.875f, 0.48875f, 0.4315625f, 0.7734375f,
                        0.5703125f, 0.1015325f, 1.0f, 0.0f, 0.0f, 1.0f}},
    {"LineIVoice10", 10, {0.2521875f, 0.161f, 0.3885f, 0.806125f, 0.259375f, 0.80425f, 0.3671875f, 0.250625f,
                          0.4140625f, 0.2159375f, 0.6205f, 0.4765625f, 0.7753125f, 0.776375f, 0.3984375f, 0.6875f,
                          0.6326875f, 0.0f, 0.14f, 1.0f, 0.11f, 0.0f, 1.0f, 1.0f, 1.0f}},
};

void PrintTo(const FullVoiceCase& row, std::ostream* out) { *out << row.name; }

class FullVoice : public PatchProgrammer, public testing::WithParamInterface<FullVoiceCase>
{
};

TEST_P(FullVoice, LineIVoiceValues)
{
    const FullVoiceCase& row = GetParam();
    Set(kSelector[0], Position(row.voice + 1));
    const LineSettings l = Line(0, 0);
    const std::array<float, 25> actual = {
        l.mWidth, l.mSine, l.mHighCutoff, l.mHighResonance, l.mLowCutoff, l.mLowResonance,
        l.mInitialBrilliance, l.mInitialLevel, l.mAfterBrilliance, l.mAfterLevel, l.mLfoSpeed, l.mLfoDepth,
        l.mFilterEnvelope.mAttackTime, l.mFilterEnvelope.mDecayTime, l.mFilterEnvelope.mReleaseTime,
        l.mFilterEnvelope.mInitialLevel, l.mFilterEnvelope.mAttackLevel, l.mAmpEnvelope.mAttackTime,
        l.mAmpEnvelope.mDecayTime, l.mAmpEnvelope.mSustainLevel, l.mAmpEnvelope.mReleaseTime, l.mSawTriangle,
        l.mSquare, l.mSineOn, l.mHighFilterOn};
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i], row.values[i]) << "field " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, FullVoice, testing::ValuesIn(kFullVoices), CaseName<FullVoiceCase>);

// --- the kept line ---------------------------------------------------------------------------------

TEST_F(PatchProgrammer, ARestoreWithNothingKeptGivesAnEmptyLine)
{
    // A program whose selector stands on a voice: the save area was never filled.
    ProgramRecord program = Program();
    program.mGlobal.mProgrammerHighLast = Position(6);
    LoadProgram(program);
    const ProgramRecord loaded = Program();
    EXPECT_EQ(std::memcmp(&loaded.mPatches, &program.mPatches, sizeof program.mPatches), 0);

    Set(kSelector[0], 1.0f);
    EXPECT_EQ(ProgramPackets().size(), 35u);
    LineSettings empty{};
    EXPECT_TRUE(SameLine(Line(0, 0), Restored(empty)));
}

TEST_F(PatchProgrammer, EachPatchAndLineKeepsItsOwnLine)
{
    // Leave the last position on line I of patch 1 and line II of patch 4, edit in between,
    // then come back: each restore gives its own line.
    Set(Id(A::kCUTOFF_LOW1, 1), 0.11f);
    Set(Id(A::kCUTOFF_LOW2, 4), 0.44f);
    const LineSettings line1 = Line(1, 0);
    const LineSettings line4 = Line(4, 1);

    Set(kEditedPatch, 1.0f / 7.0f);
    Set(kSelector[0], Position(3));
    Set(kEditedPatch, 4.0f / 7.0f);
    Set(kSelector[1], Position(8));

    Set(kSelector[1], 1.0f);
    Set(kEditedPatch, 1.0f / 7.0f);
    Set(kSelector[0], 1.0f);
    EXPECT_TRUE(SameLine(Line(1, 0), Restored(line1)));
    EXPECT_TRUE(SameLine(Line(4, 1), Restored(line4)));
}

// --- sound ---------------------------------------------------------------------------------------------

TEST_F(PatchProgrammer, TheProgrammedLineReachesTheCards)
{
    // Every card plays patch 0, whose two lines are silent; a built-in voice brings line I back.
    Set(kSinglePatch, 1.0f);
    Set(Id(A::kVOLUME_VCA1, 0), 0.0f);
    Set(Id(A::kVOLUME_VCA2, 0), 0.0f);
    EXPECT_LT(HeldNoteLevel(), 1e-6);

    Set(kSelector[0], Position(1));
    ProgramPackets();
    EXPECT_GT(HeldNoteLevel(), 1e-3);
}

} // namespace
