#pragma once
// The sounds of the factory preset pack, as settings of engine parameters (normalised 0..1) on
// top of the engine's default program.

#include <string>

#include "jucevelmoralib/src/Preset/PresetData.h"
#include <utility>
#include <vector>

namespace Velmora::Tools {

using Settings = std::vector<std::pair<std::string, float>>;

struct PresetDesign
{
    std::string mName;
    std::string mPack;
    std::string mType;
    std::vector<std::string> mCharacteristics;
    std::string mComment;
    Settings mSettings; ///< the sound's own settings, after the shared ones
};

/** The designs in playlist order; "Init" first. */
const std::vector<PresetDesign>& FactoryDesigns();

/** Every setting of a design: the shared ones (in tune, no vibrato, all 32 voices polyphonic in
    zone 1 over the whole keyboard, every card on patch 1, line II silent), then its own. */
Settings DesignSettings(const PresetDesign& design);

/** The factory preset of a design: a fresh engine with the design's settings applied, its values
    read back, and the design's identity. False, with the reason, when the engine does not load or
    lacks a parameter the design sets. */
bool MakeDesignPreset(const PresetDesign& design, JuceVelmoraLib::PresetData& preset, std::string& error);

} // namespace Velmora::Tools
