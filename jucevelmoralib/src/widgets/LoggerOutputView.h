#pragma once
// LoggerOutputView: the logger's lines inside the GUI ("logger_output"). While it exists it is
// the logger's output; every line is appended to a code editor and coloured by the log level it
// names.

#include <string>

#include <juce_gui_extra/juce_gui_extra.h>

#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "log/Log.h"

namespace Velmora::JuceVelmoraLib {

class LoggerOutputView : public DeclarativeUI::SmartComponent, public CLog::Output
{
public:
    /** Colours whole lines by the highest log level name each contains; a line naming none takes
        the level of the line before it. */
    class CodeTok : public juce::CodeTokeniser
    {
    public:
        int readNextToken(juce::CodeDocument::Iterator& source) override;
        juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;

    private:
        int mType = 0;
    };

    explicit LoggerOutputView(const std::string& name);
    ~LoggerOutputView() override;

    static void RegisterElements();
    void ResizeSmartChildren() override;
    /** Any thread: the line is appended on the message thread. */
    void Receive(const std::string& line) override;

    const juce::CodeDocument& GetDocument() const { return mDocument; }

private:
    CodeTok mTokeniser;
    juce::CodeDocument mDocument;
    juce::CodeEditorComponent mEditor{mDocument, &mTokeniser};
    /** Made on the message thread; the logging threads only copy it. */
    juce::Component::SafePointer<LoggerOutputView> mSelf{this};
};

} // namespace Velmora::JuceVelmoraLib
