/*
 * Shows log lines in a code editor, coloured by level. The view registers itself as the logger's
 * output while it lives; each line received is posted to the message thread and inserted there,
 * and the tokeniser then colours it as one token.
 */
#include "jucevelmoralib/src/widgets/LoggerOutputView.h"

#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetNames.h"

namespace Velmora::JuceVelmoraLib {

namespace {

// Indexed by level, in the same order as CLog::kLevelNames.
const juce::Colour kLevelColours[CLog::kLevelCount] = {juce::Colours::blue,   juce::Colours::black,
                                                       juce::Colours::black,  juce::Colours::orange,
                                                       juce::Colours::red,    juce::Colours::purple,
                                                       juce::Colours::red};

} // namespace

int LoggerOutputView::CodeTok::readNextToken(juce::CodeDocument::Iterator& source)
{
    juce::String line;
    while (!source.isEOF() && source.peekNextChar() != '\n')
        line += juce::String::charToString(source.nextChar());
    // The last level name found wins. A line with none keeps the type of the line before, so the
    // later lines of a long message share its colour.
    for (int type = 0; type < CLog::kLevelCount; ++type)
        if (line.contains(CLog::kLevelNames[type]))
            mType = type;
    // Without this an empty line would consume nothing and the iterator would stay put.
    if (!source.isEOF())
        source.skip(); // the line feed
    return mType;
}

juce::CodeEditorComponent::ColourScheme LoggerOutputView::CodeTok::getDefaultColourScheme()
{
    juce::CodeEditorComponent::ColourScheme scheme;
    // JUCE finds a token's colour by its place in the scheme, so this order must match the types
    // readNextToken returns.
    for (int type = 0; type < CLog::kLevelCount; ++type)
        scheme.set(CLog::kLevelNames[type], kLevelColours[type]);
    return scheme;
}

LoggerOutputView::LoggerOutputView(const std::string& name) : SmartComponent(name)
{
    addAndMakeVisible(mEditor);
    // Stored last, when the editor is ready to take lines.
    CLog::Instance()->mOutput.store(this, std::memory_order_release);
}

LoggerOutputView::~LoggerOutputView()
{
    CLog::Instance()->mOutput.store(nullptr, std::memory_order_release);
}

void LoggerOutputView::RegisterElements()
{
    DeclarativeUI::ElementTable::Instance().RegisterElement(
        WidgetElementNames::kLoggerOutput,
        [](const rapidxml::xml_node<>*, const std::string& title,
           DeclarativeUI::UIBuilder&) { return new LoggerOutputView(title); },
        DeclarativeUI::CommonComponentAttributeNames());
}

void LoggerOutputView::ResizeSmartChildren()
{
    mEditor.setBounds(0, 0, getWidth(), getHeight());
}

// The text is copied into the message, because the caller's string may be gone when it runs.
void LoggerOutputView::Receive(const std::string& line)
{
    // Posted, not locked: a logging thread that waited for the message thread could wait for ever
    // on a message thread that waits for the logger (its flush at the end).
    juce::MessageManager::callAsync([self = mSelf, text = juce::String::fromUTF8(line.c_str())] {
        if (self != nullptr)
            self->mEditor.insertTextAtCaret(text);
    });
}

} // namespace Velmora::JuceVelmoraLib
