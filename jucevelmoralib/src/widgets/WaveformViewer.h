#pragma once
// The audio file at a path, or every audio file of a folder side by side, each drawn as its
// overview with a width proportional to its duration. A double click selects a file and emits its
// index. Overviews load in the background: a file shows what has been read of it so far.

#include <memory>
#include <string>
#include <vector>

#include <juce_audio_utils/juce_audio_utils.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::JuceVelmoraLib {

class WaveformViewer;

/** One file's overview inside a viewer. */
class Waveform : public DeclarativeUI::SmartComponent, private juce::ChangeListener
{
public:
    static constexpr int kSamplesPerOverviewSample = 512;

    Waveform(const std::string& path, juce::AudioThumbnailCache& cache, juce::AudioFormatManager& formats,
             WaveformViewer* viewer, int index);
    ~Waveform() override;

    double GetDuration() const { return mThumbnail.getTotalLength(); }
    bool IsFullyLoaded() const { return mThumbnail.isFullyLoaded(); }
    int GetIndex() const { return mIndex; }

    void ResizeSmartChildren() override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void DrawOverview();

    juce::AudioThumbnail mThumbnail;
    WaveformViewer* mViewer;
    int mIndex;
};

class WaveformViewer : public DeclarativeUI::SmartComponent
{
public:
    static constexpr const char* kSelectWaveform = "SelectWaveform";
    static constexpr const char* kFileChanged = "FileChanged";

    static WaveformViewer* Create(const rapidxml::xml_node<>* element, const std::string& name);
    static void RegisterElements();

    explicit WaveformViewer(const std::string& name);
    ~WaveformViewer() override;

    /** Shows the file or folder at `path`; the same path again changes nothing. */
    void FileChanged(const std::string& path);
    void AddWaveform(const std::string& path);
    std::size_t GetWaveformCount() const { return mWaveforms.size(); }
    Waveform* GetWaveform(std::size_t index) const { return mWaveforms[index].get(); }
    int GetSelectedIndex() const { return mSelected; }
    /** Called by a waveform on a double click. */
    void Select(int index);

    void ResizeSmartChildren() override;
    void PaintSmartComponent(juce::Graphics& g) override;

private:
    std::string mPath;
    juce::AudioThumbnailCache mCache{128};
    juce::AudioFormatManager mFormats;
    std::vector<std::unique_ptr<Waveform>> mWaveforms;
    int mSelected = -1;
    DeclarativeUI::Signal<void(int)> mSelectWaveform;
};

} // namespace Velmora::JuceVelmoraLib
