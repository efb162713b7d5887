#include "tools/preset-pack/PresetDesigns.h"

#include "jucevelmoralib/src/Preset/Instruments.h"
#include "tools/preset-pack/PresetRender.h"

namespace Velmora::Tools {

namespace {

// The detune controls' unity: their curve passes 1.0 a little above the centre, which is flat.
constexpr float kDetuneUnity = 0.536613f;

Settings Shared()
{
    Settings settings{{"HARVEN_TUNE", kDetuneUnity}, {"NBR_POLY_CARTE", 1.0f}, {"VIB_AMOUNT_VCO", 1.0f},
                      {"VIB_AMOUNT_VCF", 1.0f}, {"VIB_AMOUNT_VCA", 1.0f}};
    for (int card = 1; card <= 8; ++card) {
        const std::string n = std::to_string(card);
        settings.push_back({"DETUNE_VOIE" + n, kDetuneUnity});
        settings.push_back({"NUM_PATCH_VOIE" + n, 0.0f});
        settings.push_back({"Patch" + n + "_DETUNE", 1.0f - kDetuneUnity});
    }
    return settings;
}

/** Patch 1's parameter `name`. */
Settings::value_type P(const std::string& name, float value)
{
    return {"Patch1_" + name, value};
}

} // namespace

bool MakeDesignPreset(const PresetDesign& design, JuceVelmoraLib::PresetData& preset, std::string& error)
{
    StderrProcessorHandler handler;
    EngineHost engine;
    if (!engine.Load(HARVEN_DEFAULT_ENGINE_PATH, &handler)) {
        error = engine.Error();
        return false;
    }
    const auto ids = engine.ParameterIds();
    for (const auto& [name, value] : DesignSettings(design)) {
        const auto found = ids.find(name);
        if (found == ids.end()) {
            error = design.mName + ": no engine parameter named " + name;
            return false;
        }
        engine.Engine().SetParameter(found->second, value);
    }
    preset = JuceVelmoraLib::PresetData();
    preset.mValues = ReadPresetValues(engine);
    JuceVelmoraLib::PresetDataId& id = preset.mId;
    id.mName = design.mName;
    id.mPack = design.mPack;
    id.mInstrumentId = static_cast<std::int32_t>(JuceVelmoraLib::kInstrumentHarven);
    id.mSoundDesigner = "Harven Factory";
    id.mType = design.mType;
    id.mCharacteristics = design.mCharacteristics;
    id.mFactory = true;
    id.mComment = design.mComment;
    id.mTimeLastSave = 1798675200; // 2027-01-01: the pack's release, so rebuilding changes nothing
    id.mInstrumentVersion = JuceVelmoraLib::kCurrentInstrumentVersion;
    return true;
}

Settings DesignSettings(const PresetDesign& design)
{
    Settings settings = Shared();
    settings.insert(settings.end(), design.mSettings.begin(), design.mSettings.end());
    return settings;
}

const std::vector<PresetDesign>& FactoryDesigns()
{
    // Both halves of patch 1 set alike: "1" and "2" end the names of half I and half II.
    auto both = [](const std::string& name, float value) {
        return Settings{P(name + "1", value), P(name + "2", value)};
    };
    auto osc = [](const std::string& name, float value) {
        return Settings{P("OSC1_" + name, value), P("OSC2_" + name, value)};
    };
    auto join = [](std::initializer_list<Settings> parts) {
        Settings all;
        for (const Settings& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    auto everyCard = [](const std::string& name, float value) {
        Settings settings;
        for (int card = 1; card <= 8; ++card)
            settings.push_back({name + std::to_string(card), value});
        return settings;
    };
    const Settings effects = join({everyCard("EFFETS_VOIE", 1.0f)});

    static const std::vector<PresetDesign> designs{
        {"Init", "Basics", "Init", {"clean"}, "The starting point: saw and square in unison, open filter.",
         join({{P("RANGE1", 0.75f), P("RANGE2", 0.75f), {"VOLUME", 0.25f}}})},
        {"Warm Pad", "Pads", "Pad", {"warm", "slow"}, "Slow saws under a soft low-pass, with chorus.",
         join({both("ATTACK_TEMPS_VCA", 0.55f), both("RELEASE_TEMPS_VCA", 0.6f), both("CUTOFF_LOW", 0.55f),
               both("RES_LOW", 0.2f), {P("OSC2_SAW_TRI", 1.0f), P("OSC2_SQR", 0.0f), P("RANGE1", 0.75f),
               P("DETUNE", 0.40f), {"ON_CHORUS", 1.0f}, {"DEPTH_CHORUS", 0.6f}, {"VOLUME", 0.5f}}, effects})},
        {"Glass Pad", "Pads", "Pad", {"bright", "moving"}, "Sine and pulse, the pulse width swept by the LFO.",
         join({both("ATTACK_TEMPS_VCA", 0.45f), both("RELEASE_TEMPS_VCA", 0.7f), osc("SINUS", 0.6f),
               {P("OSC1_SAW_TRI", 0.0f), P("OSC1_SQR", 1.0f), P("LFO1_DEPTH_PWM", 0.6f), P("LFO1_SPEED", 0.35f),
               P("RANGE1", 0.25f), P("RANGE2", 0.75f), {"VOLUME", 0.3f}}})},
        {"Sub Bass", "Basses", "Bass", {"dark", "deep"}, "An octave down, round and short.",
         join({both("RANGE", 0.9f), both("CUTOFF_LOW", 0.35f), both("RES_LOW", 0.3f),
               both("DECAY_TEMPS_VCA", 0.35f), both("SUSTAIN_LEVEL_VCA", 0.6f), {{"VOLUME", 0.45f}}})},
        {"Acid Bass", "Basses", "Bass", {"resonant", "squelchy"}, "A resonant low-pass plucked by its envelope.",
         join({both("RANGE", 0.9f), both("CUTOFF_LOW", 0.2f), both("RES_LOW", 0.75f), both("LEVEL_VCF", 1.0f),
               both("DECAY_TEMPS_VCF", 0.3f), both("ATTACK_LEVEL_VCF", 1.0f), {P("OSC2_SQR", 0.0f),
               P("OSC2_SAW_TRI", 1.0f), {"VOLUME", 0.45f}}})},
        {"Solo Lead", "Leads", "Lead", {"bright", "glide"}, "Saw and square a fifth apart, gliding.",
         join({both("CUTOFF_LOW", 0.75f), {P("RANGE1", 0.5f), P("RANGE2", 0.75f), {"PORTAMENTO", 0.3f},
               {"VOLUME", 0.35f}}, everyCard("PORTAMENTO_VOIE", 1.0f)})},
        {"Sync Lead", "Leads", "Lead", {"aggressive"}, "Hard-synced oscillator for a tearing edge.",
         join({{P("OSC1_SYNCHRO", 1.0f), P("OSC2_ACCORD", 0.8f), P("RANGE1", 0.75f), P("RANGE2", 0.75f),
               P("CUTOFF_LOW1", 0.8f), {"VOLUME", 0.25f}}})},
        {"Electric Keys", "Keys", "Keys", {"soft", "vintage"}, "Sine tines that fade like struck keys.",
         join({osc("SINUS", 0.8f), osc("ON_SIN", 1.0f), both("DECAY_TEMPS_VCA", 0.55f), both("SUSTAIN_LEVEL_VCA", 0.25f),
               both("RELEASE_TEMPS_VCA", 0.35f), both("CUTOFF_LOW", 0.5f),
               {P("OSC1_SAW_TRI", 0.0f), P("OSC2_SQR", 0.0f), P("RANGE1", 0.75f), P("RANGE2", 0.5f),
               {"VOLUME", 0.15f}}})},
        {"Bright Clav", "Keys", "Keys", {"bright", "percussive"}, "Narrow pulses through a quick filter snap.",
         join({osc("WIDTH", 0.7f), both("DECAY_TEMPS_VCA", 0.3f), both("SUSTAIN_LEVEL_VCA", 0.0f),
               both("CUTOFF_LOW", 0.4f), both("LEVEL_VCF", 0.9f), both("DECAY_TEMPS_VCF", 0.2f),
               both("ATTACK_LEVEL_VCF", 1.0f), {P("OSC1_SAW_TRI", 0.0f), P("OSC1_SQR", 1.0f),
               P("RANGE1", 0.75f), {"VOLUME", 0.3f}}})},
        {"Brass Section", "Brass", "Brass", {"bright", "punchy"}, "Saws with a swelling filter.",
         join({both("CUTOFF_LOW", 0.4f), both("LEVEL_VCF", 0.8f), both("ATTACK_LEVEL_VCF", 1.0f),
               both("ATTACK_TEMPS_VCF", 0.25f), both("ATTACK_TEMPS_VCA", 0.15f), both("RELEASE_TEMPS_VCA", 0.25f),
               {P("OSC2_SQR", 0.0f), P("OSC2_SAW_TRI", 1.0f), P("RANGE1", 0.75f), P("DETUNE", 0.42f),
               {"VOLUME", 0.45f}}})},
        {"Soft Horns", "Brass", "Brass", {"mellow"}, "Muted horns: square and saw, darker and slower.",
         join({both("CUTOFF_LOW", 0.3f), both("LEVEL_VCF", 0.5f), both("ATTACK_LEVEL_VCF", 0.8f),
               both("ATTACK_TEMPS_VCF", 0.4f), both("ATTACK_TEMPS_VCA", 0.3f), both("RELEASE_TEMPS_VCA", 0.35f),
               {P("RANGE1", 0.75f), {"VOLUME", 0.5f}}})},
        {"String Ensemble", "Strings", "Strings", {"lush", "slow"}, "Bowed saws with an ensemble chorus.",
         join({both("ATTACK_TEMPS_VCA", 0.4f), both("RELEASE_TEMPS_VCA", 0.5f), both("CUTOFF_LOW", 0.6f),
               {P("OSC2_SQR", 0.0f), P("OSC2_SAW_TRI", 1.0f), P("RANGE1", 0.75f), P("RANGE2", 0.3f),
               P("DETUNE", 0.38f), {"ON_CHORUS", 1.0f}, {"TYPE_CHORUS", 1.0f}, {"DEPTH_CHORUS", 0.8f},
               {"VOLUME", 0.45f}}, effects})},
        {"Pizzicato", "Strings", "Strings", {"short", "plucked"}, "Plucked strings: a short decay.",
         join({both("DECAY_TEMPS_VCA", 0.25f), both("SUSTAIN_LEVEL_VCA", 0.0f), both("RELEASE_TEMPS_VCA", 0.2f),
               both("CUTOFF_LOW", 0.5f), {P("OSC2_SQR", 0.0f), P("OSC2_SAW_TRI", 1.0f), P("RANGE1", 0.75f),
               {"VOLUME", 0.55f}}})},
        {"Arpeggio", "Arpeggios", "Arpeggio", {"rhythmic"}, "Zone 1 arpeggiated over two octaves.",
         join({both("DECAY_TEMPS_VCA", 0.3f), both("SUSTAIN_LEVEL_VCA", 0.3f), both("CUTOFF_LOW", 0.6f),
               {P("RANGE1", 0.75f), {"ZONE1_ARP", 1.0f}, {"ARP_PLAY", 1.0f}, {"ARP_MODE", 0.9f},
               {"ARP_OCTAVE", 0.3f}, {"ARP_SPEED", 0.6f}, {"VOLUME", 0.4f}}})},
        {"Chorus Delay", "Effects", "Keys", {"spacious", "wide"}, "Every card sent through chorus and delay.",
         join({both("DECAY_TEMPS_VCA", 0.45f), both("SUSTAIN_LEVEL_VCA", 0.4f), both("RELEASE_TEMPS_VCA", 0.4f),
               both("CUTOFF_LOW", 0.65f), {P("RANGE1", 0.75f), {"ON_CHORUS", 1.0f}, {"DEPTH_CHORUS", 0.7f},
               {"ON_DELAI", 1.0f}, {"DRY_WET_DELAI", 0.35f}, {"SPEED_DELAI", 0.4f}, {"DEPTH_DELAI", 0.5f},
               {"VOLUME", 0.28f}}, effects})},
        {"Noise Sweep", "Effects", "Effect", {"noisy", "evolving"}, "Filtered noise opened by a slow envelope.",
         join({osc("NOISE", 0.4f), both("CUTOFF_LOW", 0.2f), both("RES_LOW", 0.6f), both("LEVEL_VCF", 1.0f),
               both("ATTACK_LEVEL_VCF", 1.0f), both("ATTACK_TEMPS_VCF", 0.5f), both("ATTACK_TEMPS_VCA", 0.2f),
               {P("RANGE1", 0.75f), {"VOLUME", 0.15f}}})},
        {"Ring Bell", "Keys", "Bell", {"metallic"}, "Ring-modulated tones with a bell's decay.",
         join({both("DECAY_TEMPS_VCA", 0.5f), both("SUSTAIN_LEVEL_VCA", 0.0f), both("RELEASE_TEMPS_VCA", 0.5f),
               {P("RANGE1", 0.75f), P("RANGE2", 0.5f), {"ON_RINGMOD", 1.0f}, {"VOLUME", 0.25f}},
               everyCard("RING_MOD_VOIE", 1.0f)})},
    };
    return designs;
}

} // namespace Velmora::Tools
