#pragma once
// The host state as one preset record: a text archive written to and read from a VST3 stream.
// The edit controller and the audio processor both keep their state this way.
//
// Any thread; each call works on the stream it is given and on nothing else.

#include "jucevelmoralib/src/Preset/PresetData.h"
#include "log/LogLocation.h"
#include "pluginterfaces/base/ibstream.h"

namespace Velmora::WrapperLib {

/** Writes `preset` as a text archive with one write; a short write logs "error while writing in
    IBstream" (category "preset", level 4). */
void WritePresetDataToIBStream(Steinberg::IBStream* stream, const JuceVelmoraLib::PresetData& preset);

/** Reads the stream from its position to its end as a text archive into `preset`; a short read
    logs "error while reading in IBstream" (category "preset", level 4) and goes on with the whole
    buffer. A malformed archive throws what LoadPresetDataFromStream throws. */
void ReadPresetDataFromIBStream(JuceVelmoraLib::PresetData& preset, Steinberg::IBStream* stream);

/** The common start of restoring a host state: a null stream logs "Empty state", a stream
    without a single readable byte logs "Size null" (both located at `where`, category "state",
    level 2) and answer false with `preset` untouched; otherwise the probe byte is given back and
    the stream is read into `preset` (true). */
bool ReadHostStateStream(Steinberg::IBStream* stream, JuceVelmoraLib::PresetData& preset,
                         const CLogLocation& where);

} // namespace Velmora::WrapperLib
