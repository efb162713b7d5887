#include "tools/preset-pack/PresetDesigns.h"

#include <algorithm>
#include <cmath>

#include "jucevelmoralib/src/Preset/Instruments.h"
#include "tools/preset-pack/PresetRender.h"

namespace Velmora::Tools {

namespace {

// The detune controls' unity: their curve passes 1.0 a little above the centre, which is flat.
constexpr float kDetuneUnity = 0.536613f;

/** The normalised value whose scaled stored value is exactly `stored` on a selector of range
    0..`span` + `low` (so that the engine's truncation lands on it). */
float Step(float stored, float low, float span)
{
    float v = (stored - low) / span;
    while (span * v + low < stored)
        v = std::nextafter(v, 2.0f);
    return v;
}

float ZoneMode(int mode) { return Step(static_cast<float>(mode), 0.0f, 6.0f); }
float ZoneKey(int key) { return Step(static_cast<float>(key), 24.0f, 96.0f); }
float CardZone(int zone) { return Step(static_cast<float>(zone), 0.0f, 4.0f); }
float CardPatch(int patch) { return Step(static_cast<float>(patch), 0.0f, 7.0f); }
/** A line's semitone offset -12..12 (OSCn_ACCORD). */
float Semitones(int semitones) { return (static_cast<float>(semitones + 12) + 0.5f) / 24.0f; }

// The bend range in whole semitones of 24 (PITCH_BEND_COARSE): a whole tone either way.
constexpr float kBendTwoSemitones = 2.0f / 24.0f;
// The release the sustain pedal gives a key let go under it (SUSTAIN_TIME): 5 s.
constexpr float kPedalSustain = 0.8f;

/** The master volume (VOLUME) that sounds `db` louder than `volume`: its curve runs through
    0, 0.25, 0.5, 1 and 3 at 0, 1/4, 1/2, 3/4 and 1. */
float Louder(float volume, float db)
{
    static const float kGain[5] = {0.0f, 0.25f, 0.5f, 1.0f, 3.0f};
    auto gain = [](float v) {
        const float scaled = std::min(std::max(v, 0.0f), 1.0f) * 4.0f;
        const int i = std::min(static_cast<int>(scaled), 3);
        return kGain[i] + (kGain[i + 1] - kGain[i]) * (scaled - static_cast<float>(i));
    };
    const float target = gain(volume) * std::pow(10.0f, db / 20.0f);
    int i = 0;
    while (i < 3 && kGain[i + 1] < target)
        ++i;
    return std::min(1.0f, (static_cast<float>(i) + (target - kGain[i]) / (kGain[i + 1] - kGain[i])) / 4.0f);
}

/** The vibrato rate (VIB_RATE) of `hz`, 4 to 25 Hz: the rate curve, read from 1 - v, runs
    linearly from 4 Hz at 0.6 to 25 Hz at 0.8. */
float VibratoRate(float hz) { return 1.0f - (0.6f + 0.2f * (hz - 4.0f) / 21.0f); }

/** A card volume (VOLUME_VOIEn) `db` under full (0 to -15 dB): 0.845 dB a step of 63 there. */
float CardDb(float db) { return 1.0f + db / (0.845f * 63.0f); }

constexpr float kRotating = 1.0f; // zone mode 1: each key its own voice, the cards taken in turn
constexpr float kFirstFree = 3.0f; // zone mode 3: each key the first free voice, card by card in order
constexpr float kLastKey = 6.0f;  // zone mode 6: every voice of the zone plays the last key

// Values of the range selector (RANGEn).
constexpr float kRangeUnison = 0.75f;
constexpr float kRangeOctaveDown = 0.9f;
constexpr float kRangeOctaveUp = 0.4f;
constexpr float kRangeTwoOctavesUp = 0.1f;

/** Zone `zone` (1..4) over keys low..high, any channel, in `mode`. */
Settings Zone(int zone, int low, int high, float mode = kRotating)
{
    const std::string z = "ZONE" + std::to_string(zone) + "_";
    return {{z + "INPUT", 1.0f}, {z + "INF", ZoneKey(low)}, {z + "SUP", ZoneKey(high)},
            {z + "MODE", ZoneMode(static_cast<int>(mode))}};
}

/** Cards first..last (1..8) playing `patch` (1..8) in `zone` (1..4; 0: in none). */
Settings Cards(int first, int last, int patch, int zone)
{
    Settings settings;
    for (int card = first; card <= last; ++card) {
        const std::string n = std::to_string(card);
        settings.push_back({"NUM_PATCH_VOIE" + n, CardPatch(patch - 1)});
        settings.push_back({"AFFECTE_VOIE" + n, zone == 0 ? 1.0f : CardZone(zone - 1)});
    }
    return settings;
}

/** The settings every design starts from: in tune, no vibrato or initial-touch pitch swoop,
    all 32 voices polyphonic in zone 1 over the whole keyboard on every channel, every card on
    patch 1 at full card volume, and line II of every patch silent until a design gives it a
    wave. Every stage of every patch is in - the high-pass at its lowest cutoff (110 Hz, which
    also takes away the DC of pulse waves, hard sync and noise), the sine stage at no level - and
    the ring modulator is on with no mix: that is how the plug-in leaves a preset it has loaded,
    so a preset sounds the same whether the plug-in loads it or a host sets its values. */
Settings Shared()
{
    Settings settings{{"HARVEN_TUNE", kDetuneUnity}, {"NBR_POLY_CARTE", 1.0f}, {"VIB_AMOUNT_VCO", 1.0f},
                      {"VIB_AMOUNT_VCF", 1.0f}, {"VIB_AMOUNT_VCA", 1.0f}, {"TOUCH_INITIAL", 1.0f},
                      {"TOUCH_AMOUNT_VCO", 1.0f}, {"ON_DELAI", 0.0f}, {"ON_RINGMOD", 1.0f},
                      {"RING_MODULATION", 1.0f}, {"PITCH_BEND_COARSE", kBendTwoSemitones},
                      {"PEDALE_SUSTAIN_ON", 1.0f}, {"SUSTAIN_TIME", kPedalSustain}};
    for (int card = 1; card <= 8; ++card) {
        const std::string n = std::to_string(card);
        settings.push_back({"DETUNE_VOIE" + n, kDetuneUnity});
        settings.push_back({"VOLUME_VOIE" + n, 1.0f});
    }
    for (int patch = 1; patch <= 8; ++patch) {
        const std::string p = "Patch" + std::to_string(patch) + "_";
        settings.push_back({p + "DETUNE", 1.0f - kDetuneUnity});
        settings.push_back({p + "RANGE1", kRangeUnison});
        settings.push_back({p + "RANGE2", kRangeUnison});
        settings.push_back({p + "OSC2_SQR", 0.0f});
        settings.push_back({p + "OSC2_SINUS", 0.0f});
        for (const char* half : {"1", "2"}) {
            settings.push_back({p + "ON_HIGHT" + half, 1.0f});
            settings.push_back({p + "CUTOFF_HIGHT" + half, 0.0f});
            settings.push_back({p + "ON_LOW" + half, 1.0f});
            settings.push_back({p + "OSC" + std::string(half) + "_ON_SIN", 1.0f});
        }
    }
    const Settings zone = Zone(1, 24, 120);
    settings.insert(settings.end(), zone.begin(), zone.end());
    const Settings cards = Cards(1, 8, 1, 1);
    settings.insert(settings.end(), cards.begin(), cards.end());
    return settings;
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
    // Patch `patch`'s parameter; "1" and "2" end the names of half I and half II.
    auto Q = [](int patch, const std::string& name, float value) -> Settings::value_type {
        return {"Patch" + std::to_string(patch) + "_" + name, value};
    };
    auto both = [Q](int patch, const std::string& name, float value) {
        return Settings{Q(patch, name + "1", value), Q(patch, name + "2", value)};
    };
    auto osc = [Q](int patch, const std::string& name, float value) {
        return Settings{Q(patch, "OSC1_" + name, value), Q(patch, "OSC2_" + name, value)};
    };
    auto join = [](std::initializer_list<Settings> parts) {
        Settings all;
        for (const Settings& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    auto everyCard = [](const std::string& name, float value, int first = 1, int last = 8) {
        Settings settings;
        for (int card = first; card <= last; ++card)
            settings.push_back({name + std::to_string(card), value});
        return settings;
    };
    // The amplitude envelope of both halves: attack, decay, sustain, release (normalised).
    auto amp = [both, join](int patch, float attack, float decay, float sustain, float release) {
        return join({both(patch, "ATTACK_TEMPS_VCA", attack), both(patch, "DECAY_TEMPS_VCA", decay),
                     both(patch, "SUSTAIN_LEVEL_VCA", sustain), both(patch, "RELEASE_TEMPS_VCA", release)});
    };
    // The low-pass of both halves with its envelope: cutoff, resonance, envelope peak, attack,
    // decay and release times.
    auto lowPass = [both, join](int patch, float cutoff, float resonance, float peak = 0.0f, float attack = 0.0f,
                                float decay = 0.0f, float release = 0.0f) {
        return join({both(patch, "CUTOFF_LOW", cutoff), both(patch, "RES_LOW", resonance),
                     both(patch, "ATTACK_LEVEL_VCF", peak), both(patch, "ATTACK_TEMPS_VCF", attack),
                     both(patch, "DECAY_TEMPS_VCF", decay), both(patch, "RELEASE_TEMPS_VCF", release)});
    };
    // Waves of a half (1 or 2): saw, triangle or neither, pulse on or off.
    auto saw = [Q](int patch, int half) {
        return Settings{Q(patch, "OSC" + std::to_string(half) + "_SAW_TRI", 1.0f),
                        Q(patch, "OSC" + std::to_string(half) + "_SQR", 0.0f)};
    };
    auto triangle = [Q](int patch, int half) {
        return Settings{Q(patch, "OSC" + std::to_string(half) + "_SAW_TRI", 0.5f),
                        Q(patch, "OSC" + std::to_string(half) + "_SQR", 0.0f)};
    };
    auto pulse = [Q](int patch, int half, float width) {
        const std::string o = "OSC" + std::to_string(half) + "_";
        return Settings{Q(patch, o + "SAW_TRI", 0.0f), Q(patch, o + "SQR", 1.0f), Q(patch, o + "WIDTH", width)};
    };
    auto sine = [Q](int patch, int half, float level) {
        const std::string o = "OSC" + std::to_string(half) + "_";
        return Settings{Q(patch, o + "SAW_TRI", 0.0f), Q(patch, o + "SQR", 0.0f), Q(patch, o + "ON_SIN", 1.0f),
                        Q(patch, o + "SINUS", level)};
    };
    // Line II a little sharp of line I and a little softer, for a thicker sound that beats
    // gently: up to 4 cents, where the detune curve rises finely (0.0186 of a ratio per unit)
    // and the sound stays in tune.
    auto detune = [Q](int patch, float cents) {
        const float step = (std::pow(2.0f, std::min(cents, 4.0f) / 1200.0f) - 1.0f) / 0.018635f;
        return Settings{Q(patch, "DETUNE", 1.0f - kDetuneUnity - step), Q(patch, "VOLUME_VCA2", 0.8f)};
    };
    // The cards a little apart, from `cents` flat on card 1 to `cents` sharp on card 8, as the
    // voices of an ensemble drift: chords thicken, while a single note stays one clean pitch.
    auto drift = [](float cents) {
        Settings settings;
        for (int card = 1; card <= 8; ++card) {
            const float offset = cents * (static_cast<float>(card) - 4.5f) / 3.5f;
            settings.push_back({"DETUNE_VOIE" + std::to_string(card),
                                kDetuneUnity + (std::pow(2.0f, offset / 1200.0f) - 1.0f) / 0.018635f});
        }
        return settings;
    };
    // How a patch answers the touch: velocity to level and to brightness on both lines. Struck
    // and played sounds (keys, plucks, bells, mallets, basses, leads, brass) answer in both, about
    // 7 dB from velocity 40 to 127; pads and strings more gently, about 3 dB.
    auto touch = [both, join](int patch, float level, float brightness) {
        return join({both(patch, "INITIAL_LEVEL", level), both(patch, "INITIAL_BRILLANCE", brightness)});
    };
    constexpr float kStruckLevel = 0.15f;
    constexpr float kGentleLevel = 0.07f;
    auto struck = [touch](int patch) { return touch(patch, kStruckLevel, 0.3f); };
    auto gentle = [touch](int patch) { return touch(patch, kGentleLevel, 0.12f); };
    // The master volume, less what the touch adds at full velocity (about 57 dB a unit of the
    // level amount), so a chord struck hard keeps its headroom; `db` trims it further.
    // The two parts of a layer drift alike: cards n and n + 4, which play the same key, keep
    // one pitch between them, so a single key does not beat against itself.
    auto layerDrift = [](float cents) {
        Settings settings;
        for (int card = 1; card <= 8; ++card) {
            const float offset = cents * (static_cast<float>((card - 1) % 4) - 1.5f) / 1.5f;
            settings.push_back({"DETUNE_VOIE" + std::to_string(card),
                                kDetuneUnity + (std::pow(2.0f, offset / 1200.0f) - 1.0f) / 0.018635f});
        }
        return settings;
    };
    auto level = [](float volume, float touchLevel = 0.0f, float db = 0.0f) {
        return Settings{{"VOLUME", Louder(volume, db - 57.0f * touchLevel)}};
    };
    // The modulation wheel (and the keys' pressure) brings in the vibrato: about 35 cents from
    // peak to peak at the wheel's top, with the filter swinging along. The wheel sets its depth
    // only: its rate stays at `hz` (no rate depth from the pressure, which would multiply it by
    // up to 64), a singer's or a violinist's pace.
    auto wheel = [](float hz = 5.5f) {
        return Settings{{"MODUL_TO_VIB", 1.0f}, {"TOUCH_AMOUNT_VCO", 0.7f}, {"VIB_RATE", VibratoRate(hz)},
                        {"TOUCH_SPEED", 1.0f}};
    };
    auto cardLevel = [](float db, int first, int last) {
        Settings settings;
        for (int card = first; card <= last; ++card)
            settings.push_back({"VOLUME_VOIE" + std::to_string(card), CardDb(db)});
        return settings;
    };
    auto chorus = [join, everyCard](float depth, float speed = 0.27f, int first = 1, int last = 8) {
        return join({{{"ON_CHORUS", 1.0f}, {"TYPE_CHORUS", 0.0f}, {"DEPTH_CHORUS", depth}, {"SPEED_CHORUS", speed}},
                     everyCard("EFFETS_VOIE", 1.0f, first, last)});
    };
    auto delay = [](float time, float feedback, float mix) {
        return Settings{{"ON_DELAI", 1.0f}, {"SPEED_DELAI", time}, {"DEPTH_DELAI", feedback}, {"DRY_WET_DELAI", mix}};
    };
    // Glide on cards first..last only while the sustain pedal is held (the pedal then glides
    // rather than sustains): without it every note starts at its own pitch, so the first note
    // played never swoops in from wherever the glide last stood.
    auto pedalGlide = [everyCard, join](float time, int first, int last) {
        return join({{{"PORTAMENTO", time}, {"PEDALE_PORTAMENTO_ON", 1.0f}, {"SUSTAIN_TIME", 0.0f}},
                     everyCard("PORTAMENTO_VOIE", 1.0f, first, last)});
    };
    // Mono by design: card 1, with one voice, plays the last key held; with a glide time it
    // glides there while the sustain pedal is held, otherwise each new key retriggers it.
    auto mono = [join, pedalGlide](float glide) {
        return join({{{"NBR_POLY_CARTE", 0.0f}}, Zone(1, 24, 120, kLastKey), Cards(1, 1, 1, 1), Cards(2, 8, 1, 0),
                     glide > 0.0f ? pedalGlide(glide, 1, 1) : Settings{}});
    };
    // The cards first..last panned apart, alternately left and right, half and fully out by
    // turns (`width` 1 reaching the sides): the keys of a chord, which the cards take in turn,
    // spread over the stereo field, any four cards in a row leaving it balanced. The chorus
    // takes what it is sent as one mono signal, so cards sent to it lose their place.
    auto spread = [](float width, int first = 1, int last = 8) {
        static const float kOffsets[8] = {-0.5f, 0.5f, -1.0f, 1.0f, -0.5f, 0.5f, -1.0f, 1.0f};
        Settings settings;
        for (int card = first; card <= last; ++card)
            settings.push_back({"PANORAMIQUE_VOIE" + std::to_string(card),
                                0.5f + 0.5f * width * kOffsets[(card - first) % 8]});
        return settings;
    };
    auto ring = [join, everyCard](float speed, float mix, int first = 1, int last = 8) {
        return join({{{"ON_RINGMOD", 1.0f}, {"RING_SPEED", speed}, {"RING_MODULATION", 1.0f - mix},
                      {"RING_DEPTH", 1.0f}, {"RING_ATTACK", 1.0f}, {"RING_DECAY", 1.0f}},
                     everyCard("RING_MOD_VOIE", 1.0f, first, last)});
    };
    auto arp = [](int zone, float speed, float mode, float octaves) {
        return Settings{{"ZONE" + std::to_string(zone) + "_ARP", 1.0f}, {"ARP_PLAY", 1.0f}, {"ARP_SPEED", speed},
                        {"ARP_MODE", mode}, {"ARP_OCTAVE", octaves}, {"ARP_SYNC", 0.0f}};
    };

    static const std::vector<PresetDesign> designs{
        {"Init", "Basics", "Init", {"clean", "polyphonic"},
         "The starting point. One saw at the played pitch on every card with patch 1 and the filters open and "
         "no effects.",
         join({touch(1, kStruckLevel, 0.0f), wheel(), both(1, "RELEASE_TEMPS_VCA", 0.12f), level(0.5048f, kStruckLevel, -0.3f)})},
        // --- basses
        {"Sub Bass", "Basses", "Bass", {"dark", "deep"}, "A round sine and triangle an octave down.",
         join({sine(1, 1, 0.5f), triangle(1, 2), both(1, "RANGE", kRangeOctaveDown), lowPass(1, 0.62f, 0.0f),
               amp(1, 0.15f, 0.5f, 0.8f, 0.3f), struck(1), level(0.3842f, kStruckLevel, -1.1f)})},
        {"Acid Bass", "Basses", "Mono Bass", {"mono", "resonant", "squelchy"},
         "Mono. A saw through a resonant low-pass that its envelope plucks. While the sustain pedal is held "
         "each note glides from the last.",
         join({saw(1, 1), lowPass(1, 0.45f, 0.62f, 0.62f, 0.0f, 0.45f, 0.2f), amp(1, 0.1f, 0.5f, 0.7f, 0.15f),
               mono(0.2f), struck(1), level(0.6738f, kStruckLevel, -0.1f)})},
        {"Pluck Bass", "Basses", "Bass", {"punchy", "short"}, "A saw an octave down over a triangle at the key with a quick filter pluck.",
         join({saw(1, 1), triangle(1, 2), {Q(1, "RANGE1", kRangeOctaveDown)}, lowPass(1, 0.52f, 0.1f, 0.4f, 0.0f, 0.5f),
               amp(1, 0.1f, 0.65f, 0.6f, 0.3f), struck(1), level(0.4745f, kStruckLevel, -1.2f)})},
        {"Mono Glide Bass", "Basses", "Mono Bass", {"mono", "glide", "fat"},
         "Mono. Two saws a touch apart an octave down. While the sustain pedal is held each note glides from "
         "the last.",
         join({saw(1, 1), saw(1, 2), both(1, "RANGE", kRangeOctaveDown), detune(1, 3.0f), lowPass(1, 0.6f, 0.2f),
               amp(1, 0.1f, 0.5f, 0.9f, 0.2f), mono(0.2f), struck(1), level(0.6316f, kStruckLevel, -0.1f)})},
        {"Round Bass", "Basses", "Bass", {"round", "warm"}, "Triangle and a softer saw under a low cutoff.",
         join({triangle(1, 1), saw(1, 2), {Q(1, "VOLUME_VCA2", 0.6f)}, lowPass(1, 0.6f, 0.15f),
               amp(1, 0.1f, 0.5f, 0.85f, 0.2f), struck(1), level(0.5884f, kStruckLevel, -1.6f)})},
        // --- leads
        {"Solo Lead", "Leads", "Mono Lead", {"mono", "singing", "glide"}, "Mono. Saw and pulse a touch apart. While the sustain pedal is held each note glides from the last.",
         join({saw(1, 1), pulse(1, 2, 0.2f), detune(1, 4.0f), lowPass(1, 0.8f, 0.2f),
               amp(1, 0.1f, 0.5f, 0.9f, 0.3f), mono(0.2f), struck(1), wheel(), level(0.3242f, kStruckLevel, -0.1f)})},
        {"Sync Lead", "Leads", "Lead", {"aggressive", "bright"},
         "Line I hard-synced to line II for a tearing edge at the played pitch.",
         join({saw(1, 1), saw(1, 2), {Q(1, "OSC1_SYNCHRO", 1.0f), Q(1, "OSC1_ACCORD", Semitones(7)),
               Q(1, "VOLUME_VCA2", 0.0f)}, lowPass(1, 0.85f, 0.15f), amp(1, 0.1f, 0.5f, 0.9f, 0.3f), struck(1), wheel(), level(0.5334f, kStruckLevel, -0.3f)})},
        {"Square Lead", "Leads", "Lead", {"hollow", "classic"}, "A narrow pulse and a square an octave up.",
         join({pulse(1, 1, 0.3f), pulse(1, 2, 0.0f), {Q(1, "RANGE2", kRangeOctaveUp)}, lowPass(1, 0.8f, 0.1f),
               amp(1, 0.1f, 0.5f, 0.9f, 0.35f), struck(1), wheel(), level(0.2561f, kStruckLevel, -2.7f)})},
        {"Sine Lead", "Leads", "Lead", {"soft", "pure"}, "A sine with a touch of triangle - soft and clear.",
         join({sine(1, 1, 0.55f), triangle(1, 2), lowPass(1, 0.9f, 0.0f), amp(1, 0.3f, 0.5f, 0.9f, 0.4f), struck(1), wheel(), level(0.2818f, kStruckLevel, -0.2f)})},
        // --- pads
        {"Warm Pad", "Pads", "Pad", {"warm", "slow"}, "Two saws an octave apart swelling under a soft low-pass. The cards drift a little apart and are "
         "panned apart.",
         join({saw(1, 1), saw(1, 2), {Q(1, "RANGE2", kRangeOctaveDown), Q(1, "VOLUME_VCA2", 0.8f)}, drift(2.0f), spread(0.6f),
               lowPass(1, 0.7f, 0.15f), amp(1, 0.8f, 0.5f, 1.0f, 0.6f),
               gentle(1), wheel(5.0f), level(0.3867f, kGentleLevel, -0.7f)})},
        {"Glass Pad", "Pads", "Pad", {"airy", "glassy"}, "Sine and a pulse an octave up fading in. The cards drift and are panned apart.",
         join({sine(1, 1, 0.5f), pulse(1, 2, 0.3f), {Q(1, "RANGE2", kRangeOctaveUp)}, lowPass(1, 0.85f, 0.1f), spread(0.6f), drift(2.0f),
               amp(1, 0.78f, 0.5f, 1.0f, 0.6f), gentle(1), wheel(5.0f), level(0.1617f, kGentleLevel, -1.0f)})},
        {"Dark Pad", "Pads", "Pad", {"dark", "slow"}, "Triangle and saw slow to rise under a low cutoff. The cards drift and are panned apart.",
         join({triangle(1, 1), saw(1, 2), drift(2.0f), spread(0.7f), lowPass(1, 0.62f, 0.2f), amp(1, 0.82f, 0.5f, 1.0f, 0.62f),
               gentle(1), wheel(5.0f), level(0.542f, kGentleLevel, -3.2f)})},
        {"Sweep Pad", "Pads", "Pad", {"moving", "evolving"}, "Saws whose filter opens slowly as they swell. The cards drift and are panned apart.",
         join({saw(1, 1), saw(1, 2), drift(2.0f), spread(0.6f), lowPass(1, 0.6f, 0.35f, 0.55f, 0.8f, 0.85f, 0.6f),
               amp(1, 0.8f, 0.5f, 1.0f, 0.6f), gentle(1), wheel(5.0f), level(0.308f, kGentleLevel, -1.4f)})},
        // --- keys
        {"Electric Keys", "Keys", "Keys", {"soft", "vintage"},
         "A soft triangle body at the key with a triangle tine two octaves up that fades first - struck like "
         "an electric piano.",
         join({triangle(1, 1), triangle(1, 2), {Q(1, "RANGE1", kRangeTwoOctavesUp), Q(1, "VOLUME_VCA1", 0.75f)},
               lowPass(1, 0.78f, 0.0f, 0.4f, 0.0f, 0.5f), amp(1, 0.02f, 0.82f, 0.25f, 0.4f),
               {Q(1, "DECAY_TEMPS_VCA1", 0.6f), Q(1, "SUSTAIN_LEVEL_VCA1", 0.0f)}, struck(1), level(0.5176f, kStruckLevel, -1.1f)})},
        {"Bright Clav", "Keys", "Keys", {"bright", "percussive"}, "Narrow pulses through a quick and bright filter snap.",
         join({pulse(1, 1, 0.9f), pulse(1, 2, 0.9f), {Q(1, "RANGE2", kRangeOctaveUp)},
               lowPass(1, 0.85f, 0.3f, 0.5f, 0.0f, 0.35f), amp(1, 0.02f, 0.64f, 0.0f, 0.4f), struck(1), level(0.3254f, kStruckLevel, -0.8f)})},
        {"Organ", "Keys", "Keys", {"steady", "classic"},
         "Two flute-like triangles at the key and two octaves up that speak at once and stay even while held.",
         join({triangle(1, 1), triangle(1, 2), {Q(1, "RANGE2", kRangeTwoOctavesUp), Q(1, "VOLUME_VCA2", 0.8f)},
               lowPass(1, 0.85f, 0.0f), amp(1, 0.02f, 0.5f, 1.0f, 0.15f), level(0.4404f, 0.0f, -0.1f)})},
        {"Soft Piano", "Keys", "Keys", {"mellow", "percussive"}, "Triangle and saw under a closing filter for a piano's fade.",
         join({triangle(1, 1), saw(1, 2), {Q(1, "VOLUME_VCA2", 0.5f)}, lowPass(1, 0.68f, 0.0f, 0.55f, 0.0f, 0.7f),
               amp(1, 0.05f, 0.85f, 0.0f, 0.4f), struck(1), level(0.5797f, kStruckLevel, -0.5f)})},
        // --- brass
        {"Brass Section", "Brass", "Brass", {"bold", "punchy"}, "Saws whose filter swells open with each note. The cards drift a little apart.",
         join({saw(1, 1), saw(1, 2), drift(2.0f), lowPass(1, 0.74f, 0.15f, 0.45f, 0.55f, 0.6f, 0.3f),
               amp(1, 0.45f, 0.5f, 0.95f, 0.3f), struck(1), level(0.3219f, kStruckLevel, -2.3f)})},
        {"Soft Horns", "Brass", "Brass", {"mellow"}, "Muted horns. Saw and square - darker and slower.",
         join({saw(1, 1), pulse(1, 2, 0.0f), lowPass(1, 0.66f, 0.1f, 0.4f, 0.62f, 0.6f, 0.35f),
               amp(1, 0.55f, 0.5f, 0.95f, 0.35f), struck(1), level(0.247f, kStruckLevel, -1.3f)})},
        {"Brass Stab", "Brass", "Brass", {"short", "punchy", "bright"},
         "A short and bright brass hit. A saw with a softer saw an octave up.",
         join({saw(1, 1), saw(1, 2), {Q(1, "RANGE2", kRangeOctaveUp), Q(1, "VOLUME_VCA2", 0.7f)}, drift(2.0f),
               lowPass(1, 0.85f, 0.2f, 0.62f, 0.0f, 0.6f),
               amp(1, 0.05f, 0.7f, 0.2f, 0.3f), struck(1), level(0.4985f, kStruckLevel, -0.1f)})},
        // --- strings
        {"String Ensemble", "Strings", "Strings", {"lush", "slow"}, "Bowed saws like an ensemble's desks. The cards drift a touch apart and are panned across the stereo "
         "field.",
         join({saw(1, 1), saw(1, 2), drift(2.0f), spread(0.6f), lowPass(1, 0.76f, 0.05f), amp(1, 0.72f, 0.5f, 1.0f, 0.5f),
               gentle(1), level(0.287f, kGentleLevel, -0.6f)})},
        {"Pizzicato", "Strings", "Strings", {"short", "plucked", "bright"},
         "Plucked strings. Saws at the key and an octave up in a short and bright decay with the cards panned "
         "apart.",
         join({saw(1, 1), saw(1, 2), {Q(1, "RANGE2", kRangeOctaveUp)}, lowPass(1, 0.85f, 0.1f, 0.5f, 0.0f, 0.5f),
               drift(2.0f), spread(0.6f),
               amp(1, 0.02f, 0.6f, 0.0f, 0.25f), struck(1), level(0.4352f, kStruckLevel, -2.2f)})},
        {"Slow Strings", "Strings", "Strings", {"dark", "slow"}, "Strings that take their time. Soft saws and a long release with the cards panned apart.",
         join({saw(1, 1), triangle(1, 2), drift(2.0f), spread(0.6f), lowPass(1, 0.68f, 0.05f), amp(1, 0.82f, 0.5f, 1.0f, 0.65f),
               gentle(1), level(0.5806f, kGentleLevel, -3.2f)})},
        // --- plucks
        {"Pluck", "Plucks", "Pluck", {"short", "plucked"}, "A saw plucked by a fast filter and amplitude decay.",
         join({saw(1, 1), lowPass(1, 0.62f, 0.25f, 0.6f, 0.0f, 0.35f), amp(1, 0.02f, 0.6f, 0.0f, 0.3f), struck(1), level(0.6414f, kStruckLevel, -3.2f)})},
        {"Harp", "Plucks", "Pluck", {"soft", "plucked"}, "Triangle and sine - plucked and ringing a little.",
         join({triangle(1, 1), sine(1, 2, 0.4f), {Q(1, "RANGE2", kRangeOctaveUp)}, lowPass(1, 0.8f, 0.0f),
               amp(1, 0.05f, 0.62f, 0.0f, 0.45f), struck(1), level(0.378f, kStruckLevel, -0.6f)})},
        {"Marimba", "Plucks", "Pluck", {"wooden", "percussive"}, "A triangle struck with a softer one two octaves up and quickly gone.",
         join({triangle(1, 1), triangle(1, 2), {Q(1, "RANGE2", kRangeTwoOctavesUp), Q(1, "VOLUME_VCA2", 0.6f)},
               lowPass(1, 0.85f, 0.0f),
               amp(1, 0.02f, 0.56f, 0.0f, 0.3f), struck(1), level(0.5612f, kStruckLevel, -0.3f)})},
        // --- bells
        {"Ring Bell", "Bells", "Bell", {"metallic", "long"},
         "Triangles through the ring modulator. Inharmonic partials over the key and a long bell decay.",
         join({triangle(1, 1), triangle(1, 2), {Q(1, "RANGE2", kRangeOctaveUp), Q(1, "OSC2_ACCORD", Semitones(3))},
               lowPass(1, 0.9f, 0.0f), amp(1, 0.02f, 0.88f, 0.0f, 0.7f), ring(0.22f, 1.0f), struck(1), level(0.2439f, kStruckLevel, -0.7f)})},
        {"Glass Bells", "Bells", "Bell", {"glassy", "shimmering"},
         "Two triangles a tritone over the octave apart - ring-modulated high with chorus and a slow fade.",
         join({triangle(1, 1), triangle(1, 2), {Q(1, "RANGE2", kRangeOctaveUp), Q(1, "OSC2_ACCORD", Semitones(6))},
               lowPass(1, 0.9f, 0.0f),
               amp(1, 0.02f, 0.86f, 0.0f, 0.7f), ring(0.14f, 0.45f), chorus(0.25f), struck(1), level(0.2205f, kStruckLevel, -0.1f)})},
        // --- arpeggios
        {"Arpeggio", "Arpeggios", "Arpeggio", {"rhythmic"}, "Held keys arpeggiated upward over two octaves.",
         join({saw(1, 1), pulse(1, 2, 0.2f), lowPass(1, 0.7f, 0.25f, 0.5f, 0.0f, 0.4f),
               amp(1, 0.05f, 0.6f, 0.3f, 0.3f),
               arp(1, 0.875f, 0.9f, 0.3f), struck(1), level(0.2596f, kStruckLevel, -0.1f)})},
        // --- effects
        {"Chorus Delay", "Effects", "Keys", {"spacious", "wide"}, "Soft keys sent through chorus and a quarter-second echo.",
         join({saw(1, 1), triangle(1, 2), lowPass(1, 0.74f, 0.1f), amp(1, 0.05f, 0.72f, 0.5f, 0.45f),
               chorus(0.3f), delay(0.3f, 0.3f, 0.15f), struck(1), level(0.5496f, kStruckLevel, -0.9f)})},
        {"Noise Sweep", "Effects", "Effect", {"noisy", "evolving"}, "Filtered noise over a quiet saw opened by a slow envelope.",
         join({osc(1, "NOISE", 0.45f), saw(1, 1), {Q(1, "VOLUME_VCA1", 0.55f)}, lowPass(1, 0.7f, 0.1f, 0.62f, 0.8f, 0.85f, 0.6f),
               amp(1, 0.7f, 0.5f, 1.0f, 0.6f), gentle(1), level(0.2617f, kGentleLevel, -8.2f)})},
        {"Ring Sweep", "Effects", "Effect", {"metallic", "moving"},
         "A triangle through the ring modulator. Its carrier sweeps up with every note.",
         join({triangle(1, 1), lowPass(1, 0.8f, 0.1f), amp(1, 0.1f, 0.5f, 0.9f, 0.5f),
               {{"ON_RINGMOD", 1.0f}, {"RING_SPEED", 0.75f}, {"RING_MODULATION", 0.0f}, {"RING_DEPTH", 0.3f},
                {"RING_ATTACK", 0.3f}, {"RING_DECAY", 0.2f}},
               everyCard("RING_MOD_VOIE", 1.0f), gentle(1), level(0.3187f, kGentleLevel, -0.7f)})},
        // --- splits and layers
        {"Bass And Pad Split", "Splits", "Split", {"split", "polyphonic"},
         "Below middle C a round bass on cards 1 and 2 (patch 1). From C4 a warm pad on cards 3 to 8 (patch "
         "2) drifting and panned apart.",
         join({Zone(1, 24, 59), Zone(2, 60, 120), Cards(1, 2, 1, 1), Cards(3, 8, 2, 2),
               saw(1, 1), triangle(1, 2), {Q(1, "RANGE2", kRangeOctaveDown), Q(1, "VOLUME_VCA2", 0.5f)}, lowPass(1, 0.68f, 0.1f, 0.15f, 0.0f, 0.45f),
               amp(1, 0.35f, 0.6f, 1.0f, 0.25f),
               saw(2, 1), saw(2, 2), drift(2.0f), spread(0.8f, 3, 8), lowPass(2, 0.58f, 0.1f), amp(2, 0.76f, 0.5f, 1.0f, 0.6f),
               gentle(1), gentle(2), cardLevel(-8.6f, 3, 8), level(0.4817f, kGentleLevel, -0.46f)})},
        {"Duo", "Splits", "Split", {"split", "multitimbral", "spacious"},
         "Two players on two MIDI channels. A wide pad on channel 1 (cards 1 to 4 and patch 1) drifting and "
         "panned apart and a lead with chorus and echoes on channel 2 (cards 5 to 8 and patch 2) that "
         "glides while the sustain pedal is held.",
         join({Zone(1, 24, 120), Zone(2, 24, 120, kFirstFree),
               {{"ZONE1_INPUT", 0.0f}, {"ZONE2_INPUT", Step(1.0f, 0.0f, 16.0f)}},
               Cards(1, 4, 1, 1), Cards(5, 8, 2, 2),
               saw(1, 1), saw(1, 2), drift(2.0f), spread(0.8f, 1, 4), lowPass(1, 0.8f, 0.1f),
               amp(1, 0.6f, 0.5f, 1.0f, 0.6f),
               saw(2, 1), pulse(2, 2, 0.2f), {Q(2, "VOLUME_VCA1", 0.62f), Q(2, "VOLUME_VCA2", 0.55f)},
               lowPass(2, 0.82f, 0.2f, 0.3f, 0.0f, 0.5f), amp(2, 0.05f, 0.5f, 0.9f, 0.4f), pedalGlide(0.25f, 5, 8),
               chorus(0.3f, 0.27f, 5, 8), delay(0.375f, 0.4f, 0.3f), gentle(1), struck(2), wheel(), cardLevel(-7.0f, 1, 4), level(0.2532f, kStruckLevel, 8.0f)})},
        {"Arp Over Bass", "Splits", "Split", {"split", "rhythmic"},
         "The arpeggiator runs the keys from C4 up (patch 2 with its cards panned apart and echoes) while a "
         "bass holds the keys below (patch 1).",
         join({Zone(1, 24, 59), Zone(2, 60, 120), Cards(1, 1, 1, 1), Cards(2, 8, 2, 2), spread(0.5f, 2, 8),
               saw(1, 1), lowPass(1, 0.6f, 0.15f), amp(1, 0.1f, 0.5f, 0.9f, 0.25f),
               pulse(2, 1, 0.3f), lowPass(2, 0.75f, 0.2f, 0.45f, 0.0f, 0.4f), amp(2, 0.05f, 0.6f, 0.25f, 0.3f),
               arp(2, 0.875f, 0.9f, 0.3f), delay(0.375f, 0.3f, 0.25f), everyCard("EFFETS_VOIE", 1.0f, 2, 8),
               struck(1), struck(2), cardLevel(-7.0f, 2, 8), level(0.5111f, kStruckLevel, 4.2f)})},
        {"Pad And Bell Layer", "Layers", "Layer", {"layer", "shimmering"},
         "Every key plays twice. A soft pad on cards 1 to 4 (patch 1) and a clear bell on cards 5 to 8 (patch "
         "2) with the cards panned apart.",
         join({Zone(1, 24, 120), Zone(2, 24, 120), Cards(1, 4, 1, 1), Cards(5, 8, 2, 2),
               saw(1, 1), triangle(1, 2), drift(2.0f), spread(0.6f), lowPass(1, 0.68f, 0.05f), amp(1, 0.72f, 0.5f, 1.0f, 0.6f),
               sine(2, 1, 0.55f), triangle(2, 2), {Q(2, "RANGE1", kRangeOctaveUp), Q(2, "RANGE2", kRangeTwoOctavesUp)},
               lowPass(2, 0.9f, 0.0f), amp(2, 0.02f, 0.82f, 0.0f, 0.6f), gentle(1), struck(2), cardLevel(-8.0f, 5, 8), level(0.2383f, kStruckLevel, 3.0f)})},
        {"Strings And Brass", "Layers", "Layer", {"layer", "orchestral"},
         "Strings on cards 1 to 4 (patch 1) layered with swelling brass on cards 5 to 8 (patch 2). The cards "
         "drift and are panned apart.",
         join({Zone(1, 24, 120), Zone(2, 24, 120), Cards(1, 4, 1, 1), Cards(5, 8, 2, 2),
               saw(1, 1), saw(1, 2), layerDrift(2.0f), spread(0.6f), lowPass(1, 0.74f, 0.05f), amp(1, 0.6f, 0.5f, 1.0f, 0.5f),
               saw(2, 1), pulse(2, 2, 0.0f), lowPass(2, 0.66f, 0.15f, 0.45f, 0.55f, 0.6f, 0.3f),
               amp(2, 0.45f, 0.5f, 0.95f, 0.3f), gentle(1), struck(2), cardLevel(-6.5f, 5, 8), level(0.1694f, kStruckLevel, 1.5f)})},
    };
    return designs;
}

} // namespace Velmora::Tools
