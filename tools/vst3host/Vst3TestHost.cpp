/*
 * Hosts a VST3 plug-in without showing it: a bundle is scanned for descriptions, a description
 * becomes a prepared instance, and notes or a MIDI file are rendered through that instance into a
 * stereo buffer that can be saved as WAV. Render only turns notes into a MIDI sequence;
 * RenderSequence does the block-by-block work. Automation names go through FindParameter, which
 * accepts the title a host is shown or the name in the bundle's content XML. The sample rate is
 * set in Create and read back from the instance when rendering, so an instance has to be prepared
 * first.
 */
#include "tools/vst3host/Vst3TestHost.h"

#include <algorithm>
#include <cmath>

#include <juce_audio_formats/juce_audio_formats.h>

namespace Velmora::Tools {

// The last arpeggio note ends at 5 * 0.25 + 0.22 = 1.47 s, before the chord enters at 1.6 s, so
// the keys both parts share are released before they are struck again. The chord ends at 3.0 s.
std::vector<HostNote> DemoPhrase()
{
    std::vector<HostNote> notes;
    const int keys[] = {48, 55, 60, 64, 67, 72};
    for (int i = 0; i < 6; ++i)
        notes.push_back({keys[i], 0.25 * i, 0.22, 90 + 5 * (i % 3)});
    for (int key : {48, 60, 64, 67})
        notes.push_back({key, 1.6, 1.4, 100});
    return notes;
}

// mJuce is declared before mFormat, so JUCE is initialised before the format object is built and
// shut down after it is destroyed.
Vst3TestHost::Vst3TestHost() = default;

std::vector<juce::PluginDescription> Vst3TestHost::Scan(const std::string& bundlePath, juce::String& error)
{
    // The array owns the descriptions and deletes them on return, so they are copied out by value.
    juce::OwnedArray<juce::PluginDescription> found;
    mFormat.findAllTypesForFile(found, juce::String(bundlePath));
    std::vector<juce::PluginDescription> descriptions;
    for (const juce::PluginDescription* description : found)
        descriptions.push_back(*description);
    if (descriptions.empty())
        error = "no VST3 class found in " + juce::String(bundlePath);
    return descriptions;
}

std::unique_ptr<juce::AudioPluginInstance> Vst3TestHost::Create(const juce::PluginDescription& description,
                                                                 double sampleRate, int blockSize,
                                                                 juce::String& error)
{
    std::unique_ptr<juce::AudioPluginInstance> instance =
        mFormat.createInstanceFromDescription(description, sampleRate, blockSize, error);
    if (instance == nullptr)
        return nullptr;
    instance->enableAllBuses();
    // The bus layout, rate and block size must be settled before prepareToPlay, which allocates
    // for them. No inputs and two outputs: the plug-in is hosted as an instrument.
    instance->setPlayConfigDetails(0, 2, sampleRate, blockSize);
    instance->prepareToPlay(sampleRate, blockSize);
    return instance;
}

namespace {

/** The content's parameter names by the title a host is shown (the display name), read once from
    the content file of the instance's bundle; empty for a bundle without one. */
const std::map<juce::String, juce::String>& ContentNamesByTitle(juce::AudioPluginInstance& instance)
{
    // One entry per bundle path for the life of the process. A bundle without a content file keeps
    // its empty entry, so the file is not looked for again. Map nodes do not move, so a returned
    // reference stays valid when other bundles are added. Nothing locks the cache: call from one
    // thread.
    static std::map<juce::String, std::map<juce::String, juce::String>> bundles;
    const juce::File bundle(instance.getPluginDescription().fileOrIdentifier);
    const auto [found, added] = bundles.try_emplace(bundle.getFullPathName());
    if (!added)
        return found->second;
    const juce::File content =
        bundle.getChildFile("Contents/resources").getChildFile(bundle.getFileNameWithoutExtension() + ".xml");
    if (const std::unique_ptr<juce::XmlElement> root = juce::parseXML(content))
        if (const juce::XmlElement* vst = root->getChildByName("vst"))
            for (const juce::XmlElement* param : vst->getChildWithTagNameIterator("param")) {
                const juce::String name = param->getStringAttribute("name");
                // A param without display_name is listed under its own name. If two share a title,
                // the later one in the file wins.
                found->second[param->getStringAttribute("display_name", name)] = name;
            }
    return found->second;
}

} // namespace

std::string Vst3TestHost::ContentName(juce::AudioPluginInstance& instance, juce::AudioProcessorParameter& parameter)
{
    const juce::String title = parameter.getName(1024);
    const std::map<juce::String, juce::String>& names = ContentNamesByTitle(instance);
    const auto found = names.find(title);
    return (found != names.end() ? found->second : title).toStdString();
}

juce::AudioProcessorParameter* Vst3TestHost::FindParameter(juce::AudioPluginInstance& instance,
                                                            const std::string& name)
{
    // The match is case-sensitive, and the first parameter in the plug-in's order wins when one's
    // title equals another's content name.
    for (juce::AudioProcessorParameter* parameter : instance.getParameters())
        if (parameter->getName(1024) == juce::String(name) || ContentName(instance, *parameter) == name)
            return parameter;
    return nullptr;
}

juce::AudioBuffer<float> Vst3TestHost::Render(juce::AudioPluginInstance& instance,
                                              const std::vector<HostNote>& notes,
                                              const std::vector<HostAutomation>& automation, double tail,
                                              int blockSize, std::vector<std::string>* missing,
                                              double ringOutLimit)
{
    juce::MidiMessageSequence sequence;
    for (const HostNote& note : notes) {
        sequence.addEvent(juce::MidiMessage::noteOn(1, note.mKey, static_cast<juce::uint8>(note.mVelocity)), note.mStart);
        sequence.addEvent(juce::MidiMessage::noteOff(1, note.mKey), note.mStart + note.mLength);
    }
    // RenderSequence walks the events with a single index and stops at the first one beyond the
    // block, so they must be in time order.
    sequence.sort();
    return RenderSequence(instance, sequence, automation, tail, blockSize, missing, ringOutLimit);
}

juce::AudioBuffer<float> Vst3TestHost::RenderSequence(juce::AudioPluginInstance& instance,
                                                      const juce::MidiMessageSequence& sequence,
                                                      const std::vector<HostAutomation>& automation, double tail,
                                                      int blockSize, std::vector<std::string>* missing,
                                                      double ringOutLimit)
{
    const double rate = instance.getSampleRate();
    struct TimedValue
    {
        juce::int64 mFrame;
        juce::AudioProcessorParameter* mParameter;
        float mValue;
    };
    std::vector<TimedValue> values;
    for (const HostAutomation& point : automation) {
        juce::AudioProcessorParameter* parameter = FindParameter(instance, point.mParameterName);
        if (parameter == nullptr) {
            // One entry is added per automation point, so a name used by several points appears
            // several times.
            if (missing != nullptr)
                missing->push_back(point.mParameterName);
            continue;
        }
        values.push_back({std::llround(point.mTime * rate), parameter, point.mValue});
    }
    // Stable, so of two points for one parameter on the same frame, the later in the caller's list
    // is applied last and wins.
    std::stable_sort(values.begin(), values.end(),
                     [](const TimedValue& a, const TimedValue& b) { return a.mFrame < b.mFrame; });

    // An empty sequence still renders `tail` seconds.
    const double end = sequence.getNumEvents() > 0 ? sequence.getEndTime() : 0.0;
    const auto tailEnd = static_cast<int>(std::llround((end + tail) * rate));
    const int limit = ringOutLimit > 0.0 ? tailEnd + static_cast<int>(std::llround(ringOutLimit * rate)) : tailEnd;
    // Rendering stops at the tail's end, or with a ring-out once this long has stayed silent.
    const auto quietNeeded = static_cast<int>(0.5 * rate);
    constexpr float kQuiet = 1e-4f; // -80 dBFS
    juce::AudioBuffer<float> output(2, limit);
    output.clear();
    // At least two channels, because the copy below reads channels 0 and 1 even from a plug-in
    // with fewer outputs.
    juce::AudioBuffer<float> block(std::max(2, instance.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    int nextEvent = 0;
    size_t nextValue = 0;
    int quietFrames = 0;
    int start = 0;
    for (; start < limit && (start < tailEnd || quietFrames < quietNeeded); start += blockSize) {
        const int frames = std::min(blockSize, limit - start);
        // Values change only at block starts: with blocks of 512, a point at frame 600 takes
        // effect from frame 1024.
        while (nextValue < values.size() && values[nextValue].mFrame <= start) {
            values[nextValue].mParameter->setValueNotifyingHost(values[nextValue].mValue);
            ++nextValue;
        }
        midi.clear();
        for (; nextEvent < sequence.getNumEvents(); ++nextEvent) {
            const juce::MidiMessage& message = sequence.getEventPointer(nextEvent)->message;
            // Notes, unlike automation, keep their exact frame: at 48 kHz in blocks of 512, an
            // event at 0.25 s is frame 12000, which falls in the block starting at 11776, at
            // offset 224. An event before time zero is moved to the block's first frame.
            const auto frame = std::llround(message.getTimeStamp() * rate);
            if (frame >= start + frames)
                break;
            midi.addEvent(message, static_cast<int>(std::max<juce::int64>(0, frame - start)));
        }
        // Only the last block can be shorter; the allocation is reused, not renewed.
        block.setSize(block.getNumChannels(), frames, false, false, true);
        block.clear();
        instance.processBlock(block, midi);
        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom(channel, start, block, channel, 0, frames);
        const bool quiet = block.getMagnitude(0, 0, frames) < kQuiet && block.getMagnitude(1, 0, frames) < kQuiet;
        // Any louder block restarts the count. Silence within the tail counts too, so a sound
        // already quiet for half a second ends at the tail. At 48 kHz, 24000 frames are needed,
        // which is 47 blocks of 512.
        quietFrames = quiet ? quietFrames + frames : 0;
    }
    // `start` advances by whole blocks and can pass `limit`; the unused remainder of the buffer is
    // cut off and the rendered part kept.
    output.setSize(2, std::min(start, limit), true);
    return output;
}

std::vector<HostAutomation> Vst3TestHost::ValuesAtStart(const std::map<std::string, float>& values)
{
    std::vector<HostAutomation> automation;
    for (const auto& [name, value] : values)
        automation.push_back({name, 0.0, value});
    return automation;
}

bool Vst3TestHost::ReadMidiFile(const std::string& path, juce::MidiMessageSequence& sequence, std::string& error)
{
    juce::FileInputStream stream{juce::File(path)};
    juce::MidiFile file;
    if (!stream.openedOk() || !file.readFrom(stream, false)) {
        error = "cannot read the MIDI file " + path;
        return false;
    }
    // Done before the merge, while the file still holds the tempo events of its tracks, which the
    // conversion needs.
    file.convertTimestampTicksToSeconds();
    sequence.clear();
    for (int track = 0; track < file.getNumTracks(); ++track)
        sequence.addSequence(*file.getTrack(track), 0.0);
    // Note-ons are linked to their note-offs only once the tracks are merged.
    sequence.updateMatchedPairs();
    return true;
}

bool Vst3TestHost::WriteWav(const juce::AudioBuffer<float>& audio, double sampleRate, const std::string& path)
{
    const juce::File file(path);
    // A JUCE file output stream appends to an existing file, so the old one has to go first.
    file.deleteFile();
    std::unique_ptr<juce::FileOutputStream> stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), sampleRate, 2, 24, {}, 0));
    // Without a writer the stream still belongs to the unique_ptr, which closes it.
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

} // namespace Velmora::Tools
