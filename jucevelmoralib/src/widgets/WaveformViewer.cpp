/*
 * Turns a path into a row of audio overviews and lets one of them be picked. FileChanged drops the
 * old waveforms, AddWaveform builds one per recognised file, and ResizeSmartChildren then shares
 * the width out by duration. The viewer owns the waveforms, while each waveform borrows the
 * viewer's thumbnail cache and format manager, so the waveforms must be destroyed first. A double
 * click goes from the waveform to Select, which stores the index, repaints and emits it.
 */
#include "jucevelmoralib/src/widgets/WaveformViewer.h"

#include <boost/filesystem.hpp>

#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;

namespace {

const std::string kElementWaveformViewer = "waveform_viewer";

} // namespace

// ---- Waveform -----------------------------------------------------------------------------------

Waveform::Waveform(const std::string& path, juce::AudioThumbnailCache& cache, juce::AudioFormatManager& formats,
                   WaveformViewer* viewer, int index)
    : SmartComponent(juce::File(path).getFileName().toStdString()),
      mThumbnail(kSamplesPerOverviewSample, formats, cache), mViewer(viewer), mIndex(index)
{
    // The file's header is read here (its duration is known at once); its samples are read on the
    // cache's thread, which reports progress as change messages on the message thread.
    mThumbnail.addChangeListener(this);
    // The thumbnail takes ownership of the source. The listener is already attached, so progress
    // messages of this load reach it from the start.
    mThumbnail.setSource(new juce::FileInputSource(juce::File(path)));
}

Waveform::~Waveform()
{
    // Detaching first keeps a change message caused by dropping the source from reaching an object
    // under destruction.
    mThumbnail.removeChangeListener(this);
    mThumbnail.setSource(nullptr);
}

void Waveform::changeListenerCallback(juce::ChangeBroadcaster*)
{
    DrawOverview();
}

void Waveform::ResizeSmartChildren()
{
    DrawOverview();
}

void Waveform::DrawOverview()
{
    const double duration = GetDuration();
    // The negated comparison also rejects NaN; a file that could not be read has no duration and
    // keeps an empty overview.
    if (!(duration > 0.0) || getWidth() <= 0 || getHeight() <= 0)
        return;
    CreateBufferImage();
    juce::Graphics* g = GetBufferGraphics();
    g->setColour(juce::Colour::fromRGB(0, 120, 205));
    // Draws channel 0 alone, so a stereo file is represented by its first channel, over its whole
    // length and without vertical magnification.
    mThumbnail.drawChannel(*g, getLocalBounds(), 0.0, duration, 0, 1.0f);
    repaint();
}

void Waveform::mouseDoubleClick(const juce::MouseEvent&)
{
    if (mViewer != nullptr && mIndex < static_cast<int>(mViewer->GetWaveformCount()))
        mViewer->Select(mIndex);
}

// ---- Viewer -------------------------------------------------------------------------------------

void WaveformViewer::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementWaveformViewer,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder&) {
            return Create(element, name);
        },
        CommonComponentAttributeNames());
}

WaveformViewer* WaveformViewer::Create(const rapidxml::xml_node<>*, const std::string& name)
{
    return new WaveformViewer(name);
}

WaveformViewer::WaveformViewer(const std::string& name) : SmartComponent(name)
{
    // Must precede any AddWaveform, which accepts a file only if its extension belongs to a
    // registered format.
    mFormats.registerBasicFormats();
    RegisterSignal<void(int)>(kSelectWaveform, e_void_int, &mSelectWaveform);
    RegisterSlot<void(const std::string&)>(kFileChanged, e_void_string,
                                           [this](const std::string& path) { FileChanged(path); });
}

WaveformViewer::~WaveformViewer()
{
    // The component's child list holds plain pointers, so it is emptied before the unique_ptrs
    // delete the waveforms.
    removeAllChildren();
    mWaveforms.clear();
}

void WaveformViewer::FileChanged(const std::string& path)
{
    if (path == mPath)
        return;
    mPath = path;
    removeAllChildren();
    mWaveforms.clear();
    repaint();
    if (path.empty())
        return;
    namespace fs = boost::filesystem;
    boost::system::error_code error;
    // With an error code the check returns false instead of throwing, so a path that cannot be
    // examined is tried as a single file. Subfolders are not entered.
    if (fs::is_directory(path, error)) {
        fs::directory_iterator entry(path, error);
        for (; !error && entry != fs::directory_iterator(); entry.increment(error))
            if (!fs::is_directory(entry->path(), error))
                AddWaveform(entry->path().string());
        if (error)
            CLog::Instance()->Log("gui", 4, "an error occured while trying to iter through the path: ", path);
    } else {
        AddWaveform(path);
    }
    if (!mWaveforms.empty())
        ResizeSmartChildren();
}

void WaveformViewer::AddWaveform(const std::string& path)
{
    const juce::File file(path);
    if (mFormats.findFormatForFileExtension(file.getFileExtension()) == nullptr)
        return;
    // The index is the count before insertion, so skipped files leave no gap: a.wav, notes.txt and
    // b.wav visited in that order give 0 and 1.
    auto waveform = std::make_unique<Waveform>(path, mCache, mFormats, this, static_cast<int>(mWaveforms.size()));
    addAndMakeVisible(waveform.get());
    mWaveforms.push_back(std::move(waveform));
}

void WaveformViewer::ResizeSmartChildren()
{
    double total = 0.0;
    for (const auto& waveform : mWaveforms)
        total += waveform->GetDuration();
    if (!(total > 0.0))
        return;
    int x = 0;
    for (const auto& waveform : mWaveforms) {
        // Durations of 1 s and 2 s in 300 pixels give 100 and 200. The fraction is cut off, so
        // three equal files in 100 pixels get 33 each and one pixel stays free.
        const int w = static_cast<int>(getWidth() * waveform->GetDuration() / total);
        if (w > 0) {
            waveform->setBounds(x, 0, w, getHeight());
            x += w;
        }
    }
}

void WaveformViewer::PaintSmartComponent(juce::Graphics& g)
{
    int x = 0;
    for (std::size_t j = 0; j < mWaveforms.size(); ++j) {
        const int w = mWaveforms[j]->getWidth();
        // The initial selection of -1 matches no index, so nothing is highlighted until the first
        // Select.
        if (static_cast<int>(j) == mSelected) {
            g.setColour(juce::Colour::fromRGB(128, 128, 128).withAlpha(0.3f));
            g.fillRect(x, 0, w, getHeight());
        }
        x += w;
        g.setColour(juce::Colour::fromRGB(128, 128, 128));
        g.drawVerticalLine(x, 0.0f, static_cast<float>(getHeight()));
    }
}

void WaveformViewer::Select(int index)
{
    // Stored before the signal goes out, so a receiver that asks for GetSelectedIndex sees the new
    // value. The range check is in mouseDoubleClick, not here.
    mSelected = index;
    repaint();
    mSelectWaveform(index);
}

} // namespace Velmora::JuceVelmoraLib
