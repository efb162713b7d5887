#pragma once
// What the real-time benchmarks play: the voices held, the cards playing them, the patch and the
// effects engaged, as parameter values by name, shared by the engine's and the plug-in's figures.

#include <string>
#include <utility>
#include <vector>

namespace Velmora::Bench {

constexpr float kSampleRate = 44100.0f;
constexpr int kFrames = 512;
/** Host calls before the notes: the plug-in's host sends every start value, a few hundred per
    call, through all but the last, and the scenario's settings in the last; the bare engine, at
    its start values already, idles through the first ones and takes the settings in the last. So
    both play the same time line. */
constexpr int kSettingCalls = 8;

struct Scenario
{
    int mVoices = 0;        ///< keys held, one voice each
    int mCards = 8;          ///< voice cards playing zone 1 (four voices each)
    bool mRichPatch = false; ///< both lines' waveforms, filters and envelopes engaged
    bool mEffects = false;   ///< chorus, delay and ring modulator on
    bool mChorus = true;     ///< with the effects: the chorus too
};

/** Normalised values that engage the patch's sound path and, optionally, the effects. A name the
    engine does not know is skipped, so the benchmark still runs while parameters are added. */
inline std::vector<std::pair<std::string, float>> ScenarioSettings(const Scenario& scenario)
{
    std::vector<std::pair<std::string, float>> settings = {
        {"NBR_POLY_CARTE", 1.0f}, // four voices per card: 32 in all
        {"ZONE1_MODE", 0.5f},     // a key takes the first free voice of the zone's cards
    };
    // The first cards on zone 1, the others on no zone.
    for (int card = 1; card <= 8; ++card)
        settings.push_back({"AFFECTE_VOIE" + std::to_string(card), card <= scenario.mCards ? 0.0f : 1.0f});
    if (scenario.mRichPatch) {
        for (const char* name : {"OSC1_SAW_TRI", "OSC1_SQR", "OSC2_SAW_TRI", "OSC2_SQR", "ON_HIGHT1",
                                 "ON_LOW1", "ON_HIGHT2", "ON_LOW2"})
            for (int patch = 1; patch <= 8; ++patch)
                settings.push_back({"Patch" + std::to_string(patch) + "_" + name, 1.0f});
        for (int patch = 1; patch <= 8; ++patch) {
            settings.push_back({"Patch" + std::to_string(patch) + "_MIXE", 0.5f});
            settings.push_back({"Patch" + std::to_string(patch) + "_CUTOFF_LOW1", 0.6f});
            settings.push_back({"Patch" + std::to_string(patch) + "_CUTOFF_LOW2", 0.6f});
        }
    }
    if (scenario.mEffects) {
        for (const char* name : {"ON_CHORUS", "ON_DELAI", "ON_RINGMOD"})
            settings.push_back({name, 1.0f});
        if (!scenario.mChorus)
            settings.push_back({"ON_CHORUS", 0.0f});
        for (int card = 1; card <= 8; ++card) {
            settings.push_back({"RING_MOD_VOIE" + std::to_string(card), 1.0f});
            settings.push_back({"EFFETS_VOIE" + std::to_string(card), 1.0f});
        }
    }
    return settings;
}

} // namespace Velmora::Bench
