// Display texts of stored parameter values: every form of text, the thresholds of the selector
// texts, the parameters that read a second stored value, and the ids without a text.

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "processor/engine/program/ParameterList.h"
#include "processor/engine/program/ParameterTexts.h"

using Velmora::Processor::ParameterList;
using Velmora::Processor::ParameterTexts;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct TextCase
{
    std::uint32_t mId;
    float mStored;
    float mCompanion;  // stored value of the companion parameter, where there is one
    const char* mText;
};

void ExpectTexts(const TextCase* cases, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const TextCase& c = cases[i];
        char text[ParameterTexts::kTextSize];
        std::memset(text, 'x', sizeof text);
        EXPECT_TRUE(ParameterTexts::Format(c.mId, c.mStored, c.mCompanion, text))
            << ParameterList::GetName(c.mId) << " = " << c.mStored;
        EXPECT_STREQ(text, c.mText) << ParameterList::GetName(c.mId) << " = " << c.mStored;
    }
}

} // namespace

TEST(ParameterTexts, PatchTexts)
{
    const TextCase cases[] = {
        {6, 0.5f, 0, "350.00 Hz"},          // Patch1_CUTOFF_LOW1
        {6, 1.0f, 0, "20000.00 Hz"},
        {440, 0.5f, 0, "350.00 Hz"},        // Patch8_CUTOFF_LOW1
        {28, 0.0f, 0, "20.00 Hz"},          // Patch1_CUTOFF_HIGHT2
        {3, 0.0f, 0, "-200 dB"},            // Patch1_OSC1_NOISE
        {3, 0.5f, 0, "0.00 dB"},
        {33, 0.25f, 0, "-7.85 dB"},         // Patch1_OSC2_SINUS: (0.2 + 0.61) / 2
        {19, 0.5f, 0, "-11.21 dB"},         // Patch1_VOLUME_VCA1
        {8, 0.5f, 0, "-11.21 dB"},          // Patch1_LEVEL_VCF1: shown on the amplifier curve
        {19, -0.5f, 0, "-200 dB"},
        {19, kNaN, 0, "-200 dB"},
        {2, 0.0f, 0, "0.4800 "},            // Patch1_OSC1_WIDTH
        {1, 0.6f, 0, "0.5000 "},            // Patch1_LFO1_DEPTH_PWM
        {5, 1.0f, 0, "10.6140 "},           // Patch1_RES_HIGHT1
        {10, 1.0f, 0, "0.5000 "},           // Patch1_INIT_LEVEL_VCF1
        {11, 0.7f, 0, "0.5000 "},           // Patch1_ATTACK_LEVEL_VCF1
        {12, 0.5f, 0, "50.00 ms"},          // Patch1_ATTACK_TEMPS_VCF1
        {40, 0.0f, 0, "4.00 ms"},           // Patch1_DECAY_TEMPS_VCA2
        {42, 1.0f, 0, "30000.00 ms"},       // Patch1_RELEASE_TEMPS_VCA2
        {17, 0.25f, 0, "0.2500 "},          // Patch1_SUSTAIN_LEVEL_VCA1
        {46, 0.125f, 0, "0.1250 "},         // Patch1_AFTER_BRILLANCE2
        {21, 0.5f, 0, "30.00 dB "},         // Patch1_INITIAL_LEVEL1
        {45, 0.5f, 0, "30.00 dB "},         // Patch1_INITIAL_LEVEL2
        {47, 0.5f, 0, "30.00 dB"},          // Patch1_AFTER_LEVEL2: no trailing blank
        {48, 0.5f, 0, "-0.0227 cent"},      // Patch1_DETUNE
        {49, 0.75f, 0, "0.5000 "},          // Patch1_MIXE
        {49, 0.0f, 0, "-1.0000 "},
        {50, 0.5f, 0, "0 semitone"},        // Patch1_OSC1_ACCORD
        {50, 0.0f, 0, "-12 semitone"},
        {50, 1.0f, 0, "12 semitone"},
        {50, 0.02f, 0, "-11 semitone"},     // toward zero
        {51, 0.99f, 0, "11 semitone"},
        {52, 0.0f, 0, "-1.0000 "},          // Patch1_MODULATION01_AMOUNT
        {61, 0.5f, 0, "0.0000 "},           // Patch1_MODULATION10_AMOUNT
        {495, 1.0f, 0, "1.0000 "},          // Patch8_MODULATION10_AMOUNT
    };
    ExpectTexts(cases, sizeof cases / sizeof cases[0]);
}

TEST(ParameterTexts, PatchSelectorTextsAtTheirThresholds)
{
    const TextCase cases[] = {
        {1000, 0.0f, 0, "Off"},             // Patch1_OSC1_SAW_TRI
        {1000, 0.33333334f, 0, "Tri"},
        {1000, 0.6666667f, 0, "Saw"},
        {1010, 0.5f, 0, "Tri"},             // Patch1_OSC2_SAW_TRI
        {1011, 0.5f, 0, "On"},              // Patch1_OSC2_SQR
        {1011, 0.49f, 0, "Off"},
        {1009, 1.0f, 0, "On"},              // Patch1_LFO1_SYNC
        {1022, 0.0f, 0, "Off"},             // Patch1_OSC2_DERIVE
        {1023, 0.5f, 0, "On"},              // Patch1_OSC1_SYNCHRO
        {1016, 0.5f, 0, "-24dB"},           // Patch1_FILTRE2_TYPE
        {1016, 0.4999f, 0, "-12dB"},
        {1324, 1.0f, 0, "-24dB"},           // Patch8_FILTRE2_TYPE
        {1007, 0.0f, 0, "Rand"},            // Patch1_LFO1_WAVE
        {1007, 0.16666667f, 0, "Noise"},
        {1007, 0.33333334f, 0, "Square"},
        {1007, 0.5f, 0, "Saw up"},
        {1007, 0.6666667f, 0, "Saw down"},
        {1017, 0.8333333f, 0, "Sine"},      // Patch1_LFO2_WAVE
        {1008, 0.0f, 0, "mono"},            // Patch1_LFO1_TRIGG
        {1008, 0.5f, 0, "trigg"},
        {1018, 1.0f, 0, "free"},            // Patch1_LFO2_TRIGG
        {1020, 0.0f, 0, "+ 2 octaves"},     // Patch1_RANGE1
        {1020, 0.2f, 0, "+ 1 octave 1 fifth"},
        {1020, 0.4f, 0, "+ 1 octave"},
        {1020, 0.5f, 0, "+ 1 fifth"},
        {1021, 0.8f, 0, "Default"},         // Patch1_RANGE2 (its default)
        {1021, 1.0f, 0, "- 1 octave"},
    };
    ExpectTexts(cases, sizeof cases / sizeof cases[0]);
}

TEST(ParameterTexts, GlobalTexts)
{
    const TextCase cases[] = {
        {496, 0.0f, 0, "60.00 Hz"},         // VIB_RATE, on 1 - v
        {497, 1.0f, 0, "0.0000 "},          // VIB_AMOUNT_VCO, on 1 - v
        {499, 0.25f, 0, "0.7500 "},         // VIB_AMOUNT_VCA: 1 - v
        {507, 0.25f, 0, "0.7500 "},         // TOUCH_INITIAL
        {500, 0.0f, 0, "500.00 ms"},        // RING_ATTACK, on 1 - v
        {501, 1.0f, 0, "0.00 ms"},          // RING_DECAY
        {503, 0.0f, 0, "3000.00 Hz"},       // RING_SPEED: half the curve
        {505, 0.0f, 0, "1.0000 "},          // BRILLANCE
        {506, 1.0f, 0, "-1.0000 "},         // RESONANCE
        {511, 0.25f, 0, "-0.5000 "},        // KEYB_BRILLANCE_LOW: 2 v - 1
        {546, 0.5f, 0, "0.0000 "},          // PITCH_WHEEL_CONTROL
        {515, 1.0f, 0, "9.54 dB"},          // VOLUME (curve value 3)
        {515, 0.0f, 0, "-200 dB"},
        {516, 0.5f, 0, "200.00 ms"},        // PORTAMENTO
        {518, 0.5f, 0, "0.5000 "},          // DEPTH_CHORUS
        {547, 1.0f, 0, "1.0000 "},          // MODULATION_WHEEL_CONTROL
        {523, 0.25f, 0, "0.75 L 0.25 R"},   // PANORAMIQUE_VOIE2
        {529, 1.0f, 0, "0.00 L 1.00 R"},    // PANORAMIQUE_VOIE8
        {532, 1.0f, 0, "0.0 dB"},           // VOLUME_VOIE3
        {532, 0.99999f, 0, "0.0 dB"},
        {532, 0.0f, 0, "-200 dB"},
        {530, 0.5f, 0, "-19.84 dB"},        // VOLUME_VOIE1 on the linear piece
        {538, 0.5f, 0, "0.9993 "},          // DETUNE_VOIE1
        {2040, 0.5f, 0, "Saw up"},          // VIB_WAVE
        {2041, 0.5f, 0, "On"},              // ON_CHORUS
        {2090, 0.0f, 0, "Off"},             // PITCH_BEND_ACTIF
        {2045, 0.5f, 0, "Off"},             // PEDALE_SUSTAIN_ON: the reverse of a switch
        {2045, 0.0f, 0, "On"},
        {2046, 0.49f, 0, "On"},             // PEDALE_PORTAMENTO_ON
        {2047, 1.0f, 0, "50000.00 ms"},     // SUSTAIN_TIME
        {2048, 0.5f, 0, "Retrig"},          // SUSTAIN_MODE
        {2049, 0.0f, 0, "Porta"},           // GLISSENDO
        {2052, 0.5f, 0, "+0 semitones "},   // TRANSPOSE_VOIE1
        {2052, 0.0f, 0, "-36 semitones "},
        {2059, 1.0f, 0, "+36 semitones "},  // TRANSPOSE_VOIE8
        {2080, 0.1f, 0, "key match "},      // ARP_MODE
        {2080, 0.2f, 0, "Random "},         // 0.2 in single precision lies above 0.2
        {2080, 0.5f, 0, "backward-forward "},
        {2080, 0.7f, 0, "decreasing "},
        {2080, 1.0f, 0, "increassing"},
        {2084, 0.0f, 0, "1 octave  "},      // ARP_OCTAVE
        {2084, 0.25f, 0, "2 octaves "},
        {2084, 1.0f, 0, "4 octaves "},
        {2086, 0.5f, 0, "3 Repeat "},       // ARP_REPEAT
        {2089, 0.04f, 0, "HV Linear Mode "},// PITCH_BEND_COARSE
        {2089, 1.0f, 0, "24 semitone"},
        {2089, 2.0f / 24.0f, 0, "02 semitone"},
        {2093, 0.25f, 0, "0.2500 %"},       // HARVEN_DETUNE1: not scaled
        {2101, 0.5f, 0, "0.9993"},          // HARVEN_TUNE
    };
    ExpectTexts(cases, sizeof cases / sizeof cases[0]);
}

// A rate that can follow the tempo reads its sync switch (or the chorus type) as the companion.
TEST(ParameterTexts, RatesFollowTheirCompanionSwitch)
{
    const TextCase cases[] = {
        {0, 0.5f, 1.0f, "Tempo*2"},         // Patch1_LFO1_SPEED, LFO1_SYNC on
        {0, 0.0f, 1.0f, "Tempo/8"},
        {0, 1.0f, 0.5f, "Tempo*9"},
        {0, 0.5f, 0.0f, "2.50 Hz"},         // free running: midway between 1 and 4 Hz
        {458, 0.0f, 0.49f, "0.01 Hz"},      // Patch8_LFO2_SPEED
        {2081, 1.0f, 1.0f, "Tempo*8"},      // ARP_SPEED, on 1 - v
        {2081, 0.0f, 1.0f, "Tempo/9"},
        {2081, 0.0f, 0.0f, "5000.00 ms "},
        {519, 0.1f, 0.0f, "100.00 ms"},     // SPEED_DELAI, SYNC_DELAI off
        {519, 0.5f, 1.0f, "Tempo*2"},
        {517, 0.3f, 1.0f, "1.00 Hz"},       // SPEED_CHORUS, TYPE_CHORUS on
        {517, 0.3f, 0.0f, "0.10 Hz"},       // the first type ten times slower
    };
    ExpectTexts(cases, sizeof cases / sizeof cases[0]);

    struct Companion
    {
        std::uint32_t mId;
        std::uint32_t mCompanion;
    };
    const Companion companions[] = {
        {0, 1009},       // Patch1_LFO1_SPEED -> Patch1_LFO1_SYNC
        {24, 1019},      // Patch1_LFO2_SPEED -> Patch1_LFO2_SYNC
        {434, 1317},     // Patch8_LFO1_SPEED -> Patch8_LFO1_SYNC
        {458, 1327},     // Patch8_LFO2_SPEED -> Patch8_LFO2_SYNC
        {517, 2042},     // SPEED_CHORUS -> TYPE_CHORUS
        {519, 2044},     // SPEED_DELAI -> SYNC_DELAI
        {2081, 2082},    // ARP_SPEED -> ARP_SYNC
        {1, ParameterTexts::kNoCompanion},
        {1009, ParameterTexts::kNoCompanion},
        {2082, ParameterTexts::kNoCompanion},
        {2252, ParameterTexts::kNoCompanion},
    };
    for (const Companion& c : companions)
        EXPECT_EQ(ParameterTexts::GetCompanionId(c.mId), c.mCompanion) << "id " << c.mId;
}

TEST(ParameterTexts, IdsWithoutTextLeaveTheBufferEmpty)
{
    const std::uint32_t ids[] = {
        548,          // FOOT_WHEEL_CONTROL
        600, 2104,    // unassigned
        1002, 1013,   // Patch1_OSC1_KEYB, Patch1_OSC2_ON_SIN
        1004, 1015,   // Patch1_ON_HIGHT1, Patch1_ON_LOW2
        1024, 1043,   // modulation selectors
        2000, 2039,   // NUM_PATCH_VOIE1, EFFETS_VOIE8
        2060, 2079,   // ZONE1_INPUT, ZONE4_ARP
        2087, 2088,   // TRAPPE_MODUL, TRAPPE_MULTI
        2092, 2102,   // NBR_POLY_CARTE, ON_RINGMOD
        2106, 2121, 2122, 2123,
        2124, 2251,   // per-note values
        2252, 0xFFFFFFFFu,
    };
    for (std::uint32_t id : ids) {
        char text[ParameterTexts::kTextSize];
        std::memset(text, 'x', sizeof text);
        EXPECT_FALSE(ParameterTexts::Format(id, 0.5f, 0.5f, text)) << "id " << id;
        for (char c : text)
            ASSERT_EQ(c, '\0') << "id " << id;
    }
}

// Stored values come unchecked from state chunks: any float must give a bounded text.
TEST(ParameterTexts, ValuesOutsideTheirRangeStayBounded)
{
    const float values[] = {kNaN, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            3.4e38f, -3.4e38f, 1e-45f};
    for (std::uint32_t id = 0; id <= ParameterList::kCount; ++id) {
        for (float v : values) {
            char text[ParameterTexts::kTextSize];
            ParameterTexts::Format(id, v, v, text);
            ASSERT_LT(std::strlen(text), ParameterTexts::kTextSize);
        }
    }
    char text[ParameterTexts::kTextSize];
    ParameterTexts::Format(50, 3.4e38f, 0, text); // OSC1_ACCORD: saturated, not overflowed
    EXPECT_STREQ(text, "2147483647 semitone");
    ParameterTexts::Format(2052, -3.4e38f, 0, text); // TRANSPOSE_VOIE1
    EXPECT_STREQ(text, "-2147483648 semitones ");
}

TEST(ParameterTexts, RequestedIdTruncatesTowardZero)
{
    struct Case
    {
        float mValue;
        std::uint32_t mId;
    };
    const Case cases[] = {
        {4.0f, 4},
        {4.9f, 4},
        {2121.7f, 2121},
        {-0.5f, 0},
        {-1.0f, ParameterList::kCount},
        {kNaN, ParameterList::kCount},
        {1e10f, ParameterList::kCount},
        {4294967040.0f, 4294967040u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParameterTexts::RequestedId(c.mValue), c.mId) << c.mValue;
}
