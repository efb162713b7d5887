#pragma once
// ParameterList: the engine's flat space of parameter ids 0..2251 and the name of each id.
//
// The ids fall into blocks: two blocks repeated per patch (eight patches), two global blocks, and
// one of 128 per-note values; three stretches are unassigned and answer "UNUSED":
//
//   0..495      patch block A, 8 x 62: "Patch1_" .. "Patch8_" + base name of index id mod 62
//   496..548    global block 1
//   549..999    unassigned
//   1000..1351  patch block B, 8 x 44: "Patch1_" .. "Patch8_" + base name of index (id - 1000) mod 44
//   1352..1999  unassigned
//   2000..2123  global block 2 (2103..2105 unassigned)
//   2124..2251  per-note values "NoteColor1" .. "NoteColor128"
//
// Both patch blocks pair the two halves of a patch: in block A index k and k + 24 (k = 0..23)
// are the same control of half I and half II, in block B index k and k + 10 (k = 0..9).
//
// The base names are listed once below; the enumerations of local indices and the name table
// are both generated from these lists, so they cannot drift apart. Names are built at compile
// time: a query only looks one up.

#include <cstdint>

// Patch block A, local index 0..61: id = 62 x patch + index.
#define HARVEN_PATCH_BLOCK_A_PARAMS(X) \
    X(LFO1_SPEED)           /*  0 */   \
    X(LFO1_DEPTH_PWM)       /*  1 */   \
    X(OSC1_WIDTH)           /*  2 */   \
    X(OSC1_NOISE)           /*  3 */   \
    X(CUTOFF_HIGHT1)        /*  4 */   \
    X(RES_HIGHT1)           /*  5 */   \
    X(CUTOFF_LOW1)          /*  6 */   \
    X(RES_LOW1)             /*  7 */   \
    X(LEVEL_VCF1)           /*  8 */   \
    X(OSC1_SINUS)           /*  9 */   \
    X(INIT_LEVEL_VCF1)      /* 10 */   \
    X(ATTACK_LEVEL_VCF1)    /* 11 */   \
    X(ATTACK_TEMPS_VCF1)    /* 12 */   \
    X(DECAY_TEMPS_VCF1)     /* 13 */   \
    X(RELEASE_TEMPS_VCF1)   /* 14 */   \
    X(ATTACK_TEMPS_VCA1)    /* 15 */   \
    X(DECAY_TEMPS_VCA1)     /* 16 */   \
    X(SUSTAIN_LEVEL_VCA1)   /* 17 */   \
    X(RELEASE_TEMPS_VCA1)   /* 18 */   \
    X(VOLUME_VCA1)          /* 19 */   \
    X(INITIAL_BRILLANCE1)   /* 20 */   \
    X(INITIAL_LEVEL1)       /* 21 */   \
    X(AFTER_BRILLANCE1)     /* 22 */   \
    X(AFTER_LEVEL1)         /* 23 */   \
    X(LFO2_SPEED)           /* 24 */   \
    X(LFO2_DEPTH_PWM)       /* 25 */   \
    X(OSC2_WIDTH)           /* 26 */   \
    X(OSC2_NOISE)           /* 27 */   \
    X(CUTOFF_HIGHT2)        /* 28 */   \
    X(RES_HIGHT2)           /* 29 */   \
    X(CUTOFF_LOW2)          /* 30 */   \
    X(RES_LOW2)             /* 31 */   \
    X(LEVEL_VCF2)           /* 32 */   \
    X(OSC2_SINUS)           /* 33 */   \
    X(INIT_LEVEL_VCF2)      /* 34 */   \
    X(ATTACK_LEVEL_VCF2)    /* 35 */   \
    X(ATTACK_TEMPS_VCF2)    /* 36 */   \
    X(DECAY_TEMPS_VCF2)     /* 37 */   \
    X(RELEASE_TEMPS_VCF2)   /* 38 */   \
    X(ATTACK_TEMPS_VCA2)    /* 39 */   \
    X(DECAY_TEMPS_VCA2)     /* 40 */   \
    X(SUSTAIN_LEVEL_VCA2)   /* 41 */   \
    X(RELEASE_TEMPS_VCA2)   /* 42 */   \
    X(VOLUME_VCA2)          /* 43 */   \
    X(INITIAL_BRILLANCE2)   /* 44 */   \
    X(INITIAL_LEVEL2)       /* 45 */   \
    X(AFTER_BRILLANCE2)     /* 46 */   \
    X(AFTER_LEVEL2)         /* 47 */   \
    X(DETUNE)               /* 48 */   \
    X(MIXE)                 /* 49 */   \
    X(OSC1_ACCORD)          /* 50 */   \
    X(OSC2_ACCORD)          /* 51 */   \
    X(MODULATION01_AMOUNT)  /* 52 */   \
    X(MODULATION02_AMOUNT)  /* 53 */   \
    X(MODULATION03_AMOUNT)  /* 54 */   \
    X(MODULATION04_AMOUNT)  /* 55 */   \
    X(MODULATION05_AMOUNT)  /* 56 */   \
    X(MODULATION06_AMOUNT)  /* 57 */   \
    X(MODULATION07_AMOUNT)  /* 58 */   \
    X(MODULATION08_AMOUNT)  /* 59 */   \
    X(MODULATION09_AMOUNT)  /* 60 */   \
    X(MODULATION10_AMOUNT)  /* 61 */

// Patch block B, local index 0..43: id = 1000 + 44 x patch + index. The ten modulation slots
// take an output and an input selector each, output first.
#define HARVEN_PATCH_BLOCK_B_PARAMS(X) \
    X(OSC1_SAW_TRI)         /*  0 */   \
    X(OSC1_SQR)             /*  1 */   \
    X(OSC1_KEYB)            /*  2 */   \
    X(OSC1_ON_SIN)          /*  3 */   \
    X(ON_HIGHT1)            /*  4 */   \
    X(ON_LOW1)              /*  5 */   \
    X(FILTRE1_TYPE)         /*  6 */   \
    X(LFO1_WAVE)            /*  7 */   \
    X(LFO1_TRIGG)           /*  8 */   \
    X(LFO1_SYNC)            /*  9 */   \
    X(OSC2_SAW_TRI)         /* 10 */   \
    X(OSC2_SQR)             /* 11 */   \
    X(OSC2_KEYB)            /* 12 */   \
    X(OSC2_ON_SIN)          /* 13 */   \
    X(ON_HIGHT2)            /* 14 */   \
    X(ON_LOW2)              /* 15 */   \
    X(FILTRE2_TYPE)         /* 16 */   \
    X(LFO2_WAVE)            /* 17 */   \
    X(LFO2_TRIGG)           /* 18 */   \
    X(LFO2_SYNC)            /* 19 */   \
    X(RANGE1)               /* 20 */   \
    X(RANGE2)               /* 21 */   \
    X(OSC2_DERIVE)          /* 22 */   \
    X(OSC1_SYNCHRO)         /* 23 */   \
    X(MODULATION01_OUTPUT)  /* 24 */   \
    X(MODULATION01_INPUT)   /* 25 */   \
    X(MODULATION02_OUTPUT)  /* 26 */   \
    X(MODULATION02_INPUT)   /* 27 */   \
    X(MODULATION03_OUTPUT)  /* 28 */   \
    X(MODULATION03_INPUT)   /* 29 */   \
    X(MODULATION04_OUTPUT)  /* 30 */   \
    X(MODULATION04_INPUT)   /* 31 */   \
    X(MODULATION05_OUTPUT)  /* 32 */   \
    X(MODULATION05_INPUT)   /* 33 */   \
    X(MODULATION06_OUTPUT)  /* 34 */   \
    X(MODULATION06_INPUT)   /* 35 */   \
    X(MODULATION07_OUTPUT)  /* 36 */   \
    X(MODULATION07_INPUT)   /* 37 */   \
    X(MODULATION08_OUTPUT)  /* 38 */   \
    X(MODULATION08_INPUT)   /* 39 */   \
    X(MODULATION09_OUTPUT)  /* 40 */   \
    X(MODULATION09_INPUT)   /* 41 */   \
    X(MODULATION10_OUTPUT)  /* 42 */   \
    X(MODULATION10_INPUT)   /* 43 */

// Global block 1, ids 496..548 (local index = id - 496). Names ending in VOIE1..VOIE8 belong to
// voice cards 0..7.
#define HARVEN_GLOBAL_BLOCK_1_PARAMS(X) \
    X(VIB_RATE)                  /* 496 */ \
    X(VIB_AMOUNT_VCO)            /* 497 */ \
    X(VIB_AMOUNT_VCF)            /* 498 */ \
    X(VIB_AMOUNT_VCA)            /* 499 */ \
    X(RING_ATTACK)               /* 500 */ \
    X(RING_DECAY)                /* 501 */ \
    X(RING_DEPTH)                /* 502 */ \
    X(RING_SPEED)                /* 503 */ \
    X(RING_MODULATION)           /* 504 */ \
    X(BRILLANCE)                 /* 505 */ \
    X(RESONANCE)                 /* 506 */ \
    X(TOUCH_INITIAL)             /* 507 */ \
    X(TOUCH_SPEED)               /* 508 */ \
    X(TOUCH_AMOUNT_VCO)          /* 509 */ \
    X(TOUCH_AMOUNT_VCF)          /* 510 */ \
    X(KEYB_BRILLANCE_LOW)        /* 511 */ \
    X(KEYB_BRILLANCE_HIGHT)      /* 512 */ \
    X(KEYB_LEVEL_LOW)            /* 513 */ \
    X(KEYB_LEVEL_HIGHT)          /* 514 */ \
    X(VOLUME)                    /* 515 */ \
    X(PORTAMENTO)                /* 516 */ \
    X(SPEED_CHORUS)              /* 517 */ \
    X(DEPTH_CHORUS)              /* 518 */ \
    X(SPEED_DELAI)               /* 519 */ \
    X(DEPTH_DELAI)               /* 520 */ \
    X(DRY_WET_DELAI)             /* 521 */ \
    X(PANORAMIQUE_VOIE1)         /* 522 */ \
    X(PANORAMIQUE_VOIE2)         /* 523 */ \
    X(PANORAMIQUE_VOIE3)         /* 524 */ \
    X(PANORAMIQUE_VOIE4)         /* 525 */ \
    X(PANORAMIQUE_VOIE5)         /* 526 */ \
    X(PANORAMIQUE_VOIE6)         /* 527 */ \
    X(PANORAMIQUE_VOIE7)         /* 528 */ \
    X(PANORAMIQUE_VOIE8)         /* 529 */ \
    X(VOLUME_VOIE1)              /* 530 */ \
    X(VOLUME_VOIE2)              /* 531 */ \
    X(VOLUME_VOIE3)              /* 532 */ \
    X(VOLUME_VOIE4)              /* 533 */ \
    X(VOLUME_VOIE5)              /* 534 */ \
    X(VOLUME_VOIE6)              /* 535 */ \
    X(VOLUME_VOIE7)              /* 536 */ \
    X(VOLUME_VOIE8)              /* 537 */ \
    X(DETUNE_VOIE1)              /* 538 */ \
    X(DETUNE_VOIE2)              /* 539 */ \
    X(DETUNE_VOIE3)              /* 540 */ \
    X(DETUNE_VOIE4)              /* 541 */ \
    X(DETUNE_VOIE5)              /* 542 */ \
    X(DETUNE_VOIE6)              /* 543 */ \
    X(DETUNE_VOIE7)              /* 544 */ \
    X(DETUNE_VOIE8)              /* 545 */ \
    X(PITCH_WHEEL_CONTROL)       /* 546 */ \
    X(MODULATION_WHEEL_CONTROL)  /* 547 */ \
    X(FOOT_WHEEL_CONTROL)        /* 548 */

// Global block 2, ids 2000..2123 (local index = id - 2000). GAP marks the three unassigned ids
// 2103..2105, which keep their places in the block but answer "UNUSED".
#define HARVEN_GLOBAL_BLOCK_2_PARAMS(X, GAP) \
    X(NUM_PATCH_VOIE1)        /* 2000 */ \
    X(NUM_PATCH_VOIE2)        /* 2001 */ \
    X(NUM_PATCH_VOIE3)        /* 2002 */ \
    X(NUM_PATCH_VOIE4)        /* 2003 */ \
    X(NUM_PATCH_VOIE5)        /* 2004 */ \
    X(NUM_PATCH_VOIE6)        /* 2005 */ \
    X(NUM_PATCH_VOIE7)        /* 2006 */ \
    X(NUM_PATCH_VOIE8)        /* 2007 */ \
    X(AFFECTE_VOIE1)          /* 2008 */ \
    X(AFFECTE_VOIE2)          /* 2009 */ \
    X(AFFECTE_VOIE3)          /* 2010 */ \
    X(AFFECTE_VOIE4)          /* 2011 */ \
    X(AFFECTE_VOIE5)          /* 2012 */ \
    X(AFFECTE_VOIE6)          /* 2013 */ \
    X(AFFECTE_VOIE7)          /* 2014 */ \
    X(AFFECTE_VOIE8)          /* 2015 */ \
    X(PORTAMENTO_VOIE1)       /* 2016 */ \
    X(PORTAMENTO_VOIE2)       /* 2017 */ \
    X(PORTAMENTO_VOIE3)       /* 2018 */ \
    X(PORTAMENTO_VOIE4)       /* 2019 */ \
    X(PORTAMENTO_VOIE5)       /* 2020 */ \
    X(PORTAMENTO_VOIE6)       /* 2021 */ \
    X(PORTAMENTO_VOIE7)       /* 2022 */ \
    X(PORTAMENTO_VOIE8)       /* 2023 */ \
    X(RING_MOD_VOIE1)         /* 2024 */ \
    X(RING_MOD_VOIE2)         /* 2025 */ \
    X(RING_MOD_VOIE3)         /* 2026 */ \
    X(RING_MOD_VOIE4)         /* 2027 */ \
    X(RING_MOD_VOIE5)         /* 2028 */ \
    X(RING_MOD_VOIE6)         /* 2029 */ \
    X(RING_MOD_VOIE7)         /* 2030 */ \
    X(RING_MOD_VOIE8)         /* 2031 */ \
    X(EFFETS_VOIE1)           /* 2032 */ \
    X(EFFETS_VOIE2)           /* 2033 */ \
    X(EFFETS_VOIE3)           /* 2034 */ \
    X(EFFETS_VOIE4)           /* 2035 */ \
    X(EFFETS_VOIE5)           /* 2036 */ \
    X(EFFETS_VOIE6)           /* 2037 */ \
    X(EFFETS_VOIE7)           /* 2038 */ \
    X(EFFETS_VOIE8)           /* 2039 */ \
    X(VIB_WAVE)               /* 2040 */ \
    X(ON_CHORUS)              /* 2041 */ \
    X(TYPE_CHORUS)            /* 2042 */ \
    X(ON_DELAI)               /* 2043 */ \
    X(SYNC_DELAI)             /* 2044 */ \
    X(PEDALE_SUSTAIN_ON)      /* 2045 */ \
    X(PEDALE_PORTAMENTO_ON)   /* 2046 */ \
    X(SUSTAIN_TIME)           /* 2047 */ \
    X(SUSTAIN_MODE)           /* 2048 */ \
    X(GLISSENDO)              /* 2049 */ \
    X(PEDALE_EXPRESSION)      /* 2050 */ \
    X(PEDALE_WHA)             /* 2051 */ \
    X(TRANSPOSE_VOIE1)        /* 2052 */ \
    X(TRANSPOSE_VOIE2)        /* 2053 */ \
    X(TRANSPOSE_VOIE3)        /* 2054 */ \
    X(TRANSPOSE_VOIE4)        /* 2055 */ \
    X(TRANSPOSE_VOIE5)        /* 2056 */ \
    X(TRANSPOSE_VOIE6)        /* 2057 */ \
    X(TRANSPOSE_VOIE7)        /* 2058 */ \
    X(TRANSPOSE_VOIE8)        /* 2059 */ \
    X(ZONE1_INPUT)            /* 2060 */ \
    X(ZONE1_INF)              /* 2061 */ \
    X(ZONE1_SUP)              /* 2062 */ \
    X(ZONE1_MODE)             /* 2063 */ \
    X(ZONE1_ARP)              /* 2064 */ \
    X(ZONE2_INPUT)            /* 2065 */ \
    X(ZONE2_INF)              /* 2066 */ \
    X(ZONE2_SUP)              /* 2067 */ \
    X(ZONE2_MODE)             /* 2068 */ \
    X(ZONE2_ARP)              /* 2069 */ \
    X(ZONE3_INPUT)            /* 2070 */ \
    X(ZONE3_INF)              /* 2071 */ \
    X(ZONE3_SUP)              /* 2072 */ \
    X(ZONE3_MODE)             /* 2073 */ \
    X(ZONE3_ARP)              /* 2074 */ \
    X(ZONE4_INPUT)            /* 2075 */ \
    X(ZONE4_INF)              /* 2076 */ \
    X(ZONE4_SUP)              /* 2077 */ \
    X(ZONE4_MODE)             /* 2078 */ \
    X(ZONE4_ARP)              /* 2079 */ \
    X(ARP_MODE)               /* 2080 */ \
    X(ARP_SPEED)              /* 2081 */ \
    X(ARP_SYNC)               /* 2082 */ \
    X(ARP_HOLD)               /* 2083 */ \
    X(ARP_OCTAVE)             /* 2084 */ \
    X(ARP_PLAY)               /* 2085 */ \
    X(ARP_REPEAT)             /* 2086 */ \
    X(TRAPPE_MODUL)           /* 2087 */ \
    X(TRAPPE_MULTI)           /* 2088 */ \
    X(PITCH_BEND_COARSE)      /* 2089 */ \
    X(PITCH_BEND_ACTIF)       /* 2090 */ \
    X(MODUL_TO_VIB)           /* 2091 */ \
    X(NBR_POLY_CARTE)         /* 2092 */ \
    X(HARVEN_DETUNE1)         /* 2093 */ \
    X(HARVEN_DETUNE2)         /* 2094 */ \
    X(HARVEN_DETUNE3)         /* 2095 */ \
    X(HARVEN_DETUNE4)         /* 2096 */ \
    X(HARVEN_DETUNE5)         /* 2097 */ \
    X(HARVEN_DETUNE6)         /* 2098 */ \
    X(HARVEN_DETUNE7)         /* 2099 */ \
    X(HARVEN_DETUNE8)         /* 2100 */ \
    X(HARVEN_TUNE)            /* 2101 */ \
    X(ON_RINGMOD)             /* 2102 */ \
    GAP(2103)                            \
    GAP(2104)                            \
    GAP(2105)                            \
    X(CURRENT_EDITED_PATCH)   /* 2106 */ \
    X(LED_VOIE1)              /* 2107 */ \
    X(LED_VOIE2)              /* 2108 */ \
    X(LED_VOIE3)              /* 2109 */ \
    X(LED_VOIE4)              /* 2110 */ \
    X(LED_VOIE5)              /* 2111 */ \
    X(LED_VOIE6)              /* 2112 */ \
    X(LED_VOIE7)              /* 2113 */ \
    X(LED_VOIE8)              /* 2114 */ \
    X(PATCH_PROGRAMMER_HIGH)  /* 2115 */ \
    X(PATCH_PROGRAMMER_LOW)   /* 2116 */ \
    X(AFTERTOUCH_CONTROL)     /* 2117 */ \
    X(ALL_NOTES_OFF)          /* 2118 */ \
    X(PANIC)                  /* 2119 */ \
    X(PRESET_LOADING)         /* 2120 */ \
    X(TOOLTIP_TEXT)           /* 2121 */ \
    X(TOOLTIP_UPDATE)         /* 2122 */ \
    X(HOLD_CONTROL)           /* 2123 */

#define HARVEN_PARAM_ENUMERATOR(name) k##name,
#define HARVEN_PARAM_GAP_ENUMERATOR(id) kUnassigned##id,

namespace Velmora {
namespace Processor {

/** Local index 0..61 of a patch block A parameter (id = 62 x patch + index). */
enum class PatchParamA : std::int32_t { HARVEN_PATCH_BLOCK_A_PARAMS(HARVEN_PARAM_ENUMERATOR) kCount };

/** Local index 0..43 of a patch block B parameter (id = 1000 + 44 x patch + index). */
enum class PatchParamB : std::int32_t { HARVEN_PATCH_BLOCK_B_PARAMS(HARVEN_PARAM_ENUMERATOR) kCount };

/** Local index 0..52 of a global block 1 parameter (id = 496 + index). */
enum class GlobalParam1 : std::int32_t { HARVEN_GLOBAL_BLOCK_1_PARAMS(HARVEN_PARAM_ENUMERATOR) kCount };

/** Local index 0..123 of a global block 2 parameter (id = 2000 + index). */
enum class GlobalParam2 : std::int32_t
{
    HARVEN_GLOBAL_BLOCK_2_PARAMS(HARVEN_PARAM_ENUMERATOR, HARVEN_PARAM_GAP_ENUMERATOR) kCount
};

#undef HARVEN_PARAM_ENUMERATOR
#undef HARVEN_PARAM_GAP_ENUMERATOR

class ParameterList
{
public:
    static constexpr std::uint32_t kCount = 2252;           ///< ids 0..2251
    static constexpr std::int32_t kPatchCount = 8;
    static constexpr std::uint32_t kNameCapacity = 32;      ///< bytes of the longest name + NUL, rounded up

    static constexpr std::uint32_t kPatchBlockAFirst = 0;
    static constexpr std::uint32_t kPatchBlockASize = 62;    ///< ids per patch
    static constexpr std::uint32_t kGlobalBlock1First = 496;
    static constexpr std::uint32_t kGlobalBlock1Last = 548;
    static constexpr std::uint32_t kPatchBlockBFirst = 1000;
    static constexpr std::uint32_t kPatchBlockBSize = 44;    ///< ids per patch
    static constexpr std::uint32_t kGlobalBlock2First = 2000;
    static constexpr std::uint32_t kGlobalBlock2Last = 2123;
    static constexpr std::uint32_t kFirstNoteColour = 2124;  ///< "NoteColor1", key 0
    static constexpr std::uint32_t kNoteColourCount = 128;

    /** Which block an id belongs to. */
    enum class Block
    {
        kPatchA,      ///< mPatch 0..7, mIndex a PatchParamA
        kGlobal1,     ///< mIndex a GlobalParam1
        kPatchB,      ///< mPatch 0..7, mIndex a PatchParamB
        kGlobal2,     ///< mIndex a GlobalParam2 (never one of the three gaps)
        kNoteColour,  ///< mIndex the key 0..127
        kUnused,      ///< 549..999, 1352..1999, 2103..2105
        kOutside      ///< 2252 and above
    };

    struct Location
    {
        Block mBlock = Block::kOutside;
        std::int32_t mPatch = -1;  ///< 0..7 in the patch blocks, else -1
        std::int32_t mIndex = -1;  ///< index inside the block (see Block), else -1
    };

    /** Block, patch and local index of an id. Any id is accepted. */
    static Location Locate(std::uint32_t id);

    /** The name of an id, NUL-terminated, in constant storage (never null, never freed):
        "UNUSED" for an unassigned id, the empty text for an id of 2252 or above. Shorter than
        kNameCapacity. Reads no state; any thread may call it. */
    static const char* GetName(std::uint32_t id);

    static constexpr std::uint32_t IdOf(PatchParamA param, std::int32_t patch)
    {
        return kPatchBlockAFirst + kPatchBlockASize * static_cast<std::uint32_t>(patch) +
               static_cast<std::uint32_t>(param);
    }
    static constexpr std::uint32_t IdOf(PatchParamB param, std::int32_t patch)
    {
        return kPatchBlockBFirst + kPatchBlockBSize * static_cast<std::uint32_t>(patch) +
               static_cast<std::uint32_t>(param);
    }
    static constexpr std::uint32_t IdOf(GlobalParam1 param)
    {
        return kGlobalBlock1First + static_cast<std::uint32_t>(param);
    }
    static constexpr std::uint32_t IdOf(GlobalParam2 param)
    {
        return kGlobalBlock2First + static_cast<std::uint32_t>(param);
    }
};

static_assert(static_cast<std::uint32_t>(PatchParamA::kCount) == ParameterList::kPatchBlockASize, "block A size");
static_assert(static_cast<std::uint32_t>(PatchParamB::kCount) == ParameterList::kPatchBlockBSize, "block B size");
static_assert(ParameterList::IdOf(GlobalParam1::kCount) == ParameterList::kGlobalBlock1Last + 1, "block 1 size");
static_assert(ParameterList::IdOf(GlobalParam2::kCount) == ParameterList::kFirstNoteColour, "block 2 size");
static_assert(ParameterList::IdOf(GlobalParam2::kCURRENT_EDITED_PATCH) == 2106, "gap of block 2");
static_assert(ParameterList::IdOf(PatchParamB::kMODULATION10_INPUT, 7) == 1351, "end of block B");

} // namespace Processor
} // namespace Velmora
