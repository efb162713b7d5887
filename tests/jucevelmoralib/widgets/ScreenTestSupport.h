#pragma once
// What the display widgets' tests share: pictures and sound files written for a test, and the
// bench with the advanced widgets registered.

#include <cmath>
#include <string>

#include <juce_audio_formats/juce_audio_formats.h>

#include "jucevelmoralib/src/widgets/AdvancedWidgets.h"
#include "jucevelmoralib/widgets/WidgetsTestBench.h"

/** Writes `image` as a PNG file at `path`; the path. */
inline std::string WritePng(const std::string& path, const juce::Image& image)
{
    const juce::File file(path);
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return path;
}

/** A picture of `width` x `height` filled with `colour`. */
inline juce::Image Filled(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics(image).fillAll(colour);
    return image;
}

/** A strip of `frames` stacked frames, each a disc of `colour` filling its square. */
inline juce::Image DiscStrip(int size, int frames, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, size, size * frames, true);
    juce::Graphics g(image);
    g.setColour(colour);
    for (int i = 0; i < frames; ++i)
        g.fillEllipse(0.0f, static_cast<float>(i * size), static_cast<float>(size), static_cast<float>(size));
    return image;
}

/** A mono WAV file of a 440 Hz sine at half scale lasting `seconds` at 8 kHz. */
inline void WriteWav(const std::string& path, double seconds)
{
    const juce::File file(path);
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(
        juce::WavAudioFormat().createWriterFor(stream.release(), 8000.0, 1, 16, {}, 0));
    const int length = static_cast<int>(seconds * 8000.0);
    juce::AudioBuffer<float> buffer(1, length);
    for (int i = 0; i < length; ++i)
        buffer.setSample(0, i, 0.5f * std::sin(2.0f * juce::MathConstants<float>::pi * 440.0f * static_cast<float>(i) / 8000.0f));
    writer->writeFromAudioSampleBuffer(buffer, 0, length);
}

class ScreenTest : public BenchTest
{
protected:
    ScreenTest() { vj::RegisterAdvancedWidgets(); }
    std::string File(const std::string& name) const { return mFiles.Path() + "/" + name; }
    /** A new builder over an empty root, so that the next description's titles find its own
        components. */
    void Rebuild()
    {
        mBuilder.reset();
        mRoot->ClearSmartChildren();
        NewBuilder();
    }
};
