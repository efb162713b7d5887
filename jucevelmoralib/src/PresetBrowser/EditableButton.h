#pragma once
// The item of the browser's filter and playlist lists: a toggle button with a label that can turn
// into a one-line text field in place, start a drag of its item, and show two small icon buttons
// (delete, edit) while the pointer is over it or its children. MouseEnterGroup tells its owner
// once when the pointer enters the owner or any child and once when it has left them all.

#include <memory>
#include <optional>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucevelmoralib/src/PresetBrowser/PresetBrowserNames.h"
#include "jucevelmoralib/src/widgets/Button.h"
#include "jucevelmoralib/src/widgets/TextBox.h"

namespace Velmora::JuceVelmoraLib {

class MouseEnterGroup
{
public:
    explicit MouseEnterGroup(juce::Component& owner);
    virtual ~MouseEnterGroup();
    virtual void MouseEnteredGroup(const juce::MouseEvent&) {}
    virtual void MouseExitedGroup(const juce::MouseEvent&) {}
    /** What the group was last told: the pointer is over the owner or one of its children. */
    bool IsInsideGroup() const { return mReportedInside; }

private:
    /** Watches the owner and all nested children; reports once the events have settled. */
    class Helper : public juce::MouseListener, public juce::AsyncUpdater
    {
    public:
        explicit Helper(MouseEnterGroup& group) : mGroup(group) {}
        void mouseEnter(const juce::MouseEvent& event) override;
        void mouseExit(const juce::MouseEvent& event) override;
        void handleAsyncUpdate() override;

    private:
        MouseEnterGroup& mGroup;
    };

    juce::Component& mOwner;
    Helper mHelper;
    bool mReportedInside = false;
    bool mInsideNow = false;
    std::optional<juce::MouseEvent> mLastEvent; ///< the latest enter or exit, relative to the owner
};

class EditableButton : public Button, public MouseEnterGroup, public juce::TextEditor::Listener
{
public:
    static constexpr const char* kAddLabel = PresetBrowserNames::kAddEntryLabel;
    static constexpr const char* kDeleteGlyph = "\xee\xa4\x85"; // U+E905
    static constexpr const char* kEditGlyph = "\xee\xa4\x87";   // U+E907

    EditableButton(const std::string& name, bool opensEditorOnClick);
    ~EditableButton() override;

    void OpenEditor();
    void CloseEditor();
    bool IsEditing() const { return mTextBox.isVisible(); }
    void SetIconAttribute(const IconAttribute& icon);
    void AddDeleteIcon();
    void AddEditIcon();
    Button* GetDeleteIcon() const { return mDeleteIcon.get(); }
    Button* GetEditIcon() const { return mEditIcon.get(); }
    TextBox& GetTextBox() { return mTextBox; }
    void SetDraggable(bool draggable, const std::string& description);
    bool IsDraggable() const { return mDraggable; }
    void SetOpensEditorOnClick(bool on) { mOpensEditorOnClick = on; }
    bool OpensEditorOnClick() const { return mOpensEditorOnClick; }
    /** The fills the hover look switches between. */
    void SetFills(juce::Colour active, juce::Colour inactive, juce::Colour hover);
    /** A wash painted over the item (the keyboard cursor of the filter lists). */
    void SetHighlight(juce::Colour colour);

    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void ResizeSmartChildren() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void SetFont(const juce::Font& font) override;
    void MouseEnteredGroup(const juce::MouseEvent& event) override;
    void MouseExitedGroup(const juce::MouseEvent& event) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    void textEditorFocusLost(juce::TextEditor&) override;

private:
    std::unique_ptr<Button> MakeIcon(const std::string& suffix, const char* glyph);
    void ShowHover(bool inside);
    /** Runs `step` once the text box has finished its own handling of the event. */
    void AfterTextBox(std::function<void(EditableButton&)> step);

    TextBox mTextBox;
    std::unique_ptr<Button> mDeleteIcon;
    std::unique_ptr<Button> mEditIcon;
    float mIconFontRatio = 0.0f;
    juce::Colour mHighlight{juce::Colours::transparentWhite};
    bool mOpensEditorOnClick;
    bool mDragging = false;
    bool mDraggable = false;
    std::string mDragDescription;
};

} // namespace Velmora::JuceVelmoraLib
