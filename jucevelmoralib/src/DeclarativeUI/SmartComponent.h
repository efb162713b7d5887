#pragma once
// The base of every component a GUI description builds: a JUCE component that also carries
// drawable attributes, named signals and slots, owned children laid out by fractions of its
// size, observers, named images, and the hooks the builder calls in its phases.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/ADrawable.h"
#include "jucevelmoralib/src/DeclarativeUI/Signals.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponentAttribute.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

class SmartComponent;

/** Observer of a component's clicks, mouse activity, layout, visibility and destruction. */
class ISmartComponentListener
{
public:
    explicit ISmartComponentListener(std::string name) : mName(std::move(name)) {}
    virtual ~ISmartComponentListener() = default;

    virtual void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) = 0;
    virtual void onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentDragged(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseMove(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentToggled(SmartComponent*) {}
    virtual void onSmartComponentTextChanged(SmartComponent*) {}
    virtual void onSmartComponentTextValidated(SmartComponent*) {}
    virtual void onSmartComponentResized(SmartComponent*) {}
    /** A notification kept free for a later event: nothing sends it. */
    virtual void onSmartComponentReserved(SmartComponent*) {}
    virtual void onSmartComponentMoved(SmartComponent*) {}
    /** Asked before a visibility change; false refuses it. */
    virtual bool onSmartComponentVisibilityChanging(SmartComponent*, bool) { return true; }
    virtual void onSmartComponentShowingChanged(SmartComponent*, bool) {}
    virtual void onSmartComponentDestroyed(SmartComponent*) {}
    /** The builder's end-of-build notification to its action objects. */
    virtual void onAllGUILoaded() {}

    const std::string& GetListenerName() const { return mName; }

protected:
    std::string mName;
};

class SmartComponent : public juce::Component, public ADrawable, public Slots, public Signals
{
public:
    explicit SmartComponent(const std::string& name);
    ~SmartComponent() override;

    /** Reads the common attributes of `element` into `component` (throws Velmora::CException). */
    static void GetSmartComponentAttribute(const rapidxml::xml_node<>* element, SmartComponent* component,
                                           const SmartComponentAttribute& context);

    /** Answers `source`'s signals and slots too, after this component's own (a mixin such as a
        parameter binding). One source: false, nothing changed, when another is set already. */
    bool ShareEntriesOf(const ISharedEntries* source);
    /** Stops answering `source`'s entries (nothing when it is not the one set). */
    void StopSharingEntriesOf(const ISharedEntries* source);

    // Hooks the builder calls and widgets override.
    virtual void UpdateAfterChildrenLoading() {}
    virtual void InitAfterAllGUILoaded(SmartComponent* /*root*/) {}
    virtual void InitAsynchronouslyAtTheEnd() {}
    virtual void PaintSmartComponent(juce::Graphics& g);
    virtual void PaintOverChildrenSmartComponent(juce::Graphics&) {}
    virtual void RenderOpenGL();
    virtual void OpenGLContextCreated();
    virtual void OpenGLContextClosing();
    virtual void InheritOpenGLContext();
    virtual void ResizeDrawables();
    virtual void ResizeSmartChildren();
    virtual void SetKeepRelativeBounds(bool keep) { mKeepRelativeBounds = keep; }
    virtual void SetSkin(const std::string& skin) override;
    virtual void UpdateSkin();
    virtual void ChangeResolution(const std::string& resolution, const std::string& sizeFolder);
    virtual void SetHeight(int height) { setSize(getWidth(), height); }
    virtual void SetWidth(int width) { setSize(width, getHeight()); }
    virtual std::int32_t GetMaxHeight() { return 2147483647; }
    virtual void UpdateOnColorChanged() {}
    virtual void OpenComponent(const std::string& text);
    virtual void CloseComponent(const std::string& text);
    virtual void OpenOrClose(int value);
    virtual void CloseOrOpen(int value);
    virtual bool ShouldSaveBounds() { return mShouldSaveBounds; }
    virtual void SetShouldSaveBounds(bool save) { mShouldSaveBounds = save; }
    virtual void SetSizeFromImage(const std::string& key);
    virtual std::map<std::string, std::string> GetStateProperties();
    virtual bool SetStateProperties(const std::map<std::string, std::string>& properties);

    // Children: owned, laid out from fractions of this component's size.
    void AddSmartChild(SmartComponent* child);
    SmartComponent* RemoveSmartChild(const std::string& name);
    /** Takes the child added last out of the list; the caller owns it. Null without children. */
    SmartComponent* RemoveLastSmartChild();
    void ClearSmartChildren();
    SmartComponent* GetSmartChild(std::size_t index) const;
    std::size_t GetNbSmartChildren() const { return mSmartChildren.size(); }
    SmartComponent* FindSmartChild(const std::string& name, bool recursive, int depth = 0) const;
    /** FindSmartChild with a type check: null for a missing child or one of another class. */
    template <class T>
    T* FindSmartChildAs(const std::string& name, bool recursive) const
    {
        return dynamic_cast<T*>(FindSmartChild(name, recursive));
    }
    SmartComponent* FindLastSmartChild() const { return FindSmartChild(mLastChildName, false, 0); }
    void SetSmartChildRelBounds(SmartComponent* child, int x, int y, int width, int height);

    void SetUrl(const std::string& url);
    const std::string& GetUrl() const { return mUrl; }

    void AddListener(ISmartComponentListener* listener);
    void RemoveListener(ISmartComponentListener* listener);

    void setVisible(bool visible) override;
    void NotifyShowing(bool showing);
    bool IsWantedVisible() const { return mWantedVisible; }

    // Images and drawables.
    bool AddImage(const std::string& key, const std::string& path, bool warnIfMissing);
    bool AddImageStrip(const std::string& key, const std::string& path, std::uint32_t frameCount);
    juce::Image* GetImage(const std::string& key);
    bool GetImageSize(const std::string& key, std::int32_t& width, std::int32_t& height);
    juce::Image GetImageFrame(const std::string& key, std::uint32_t index);
    std::string GetImagePath(const std::string& key) const;
    juce::Image* GetBackgroundImage() { return GetImage("bg-image"); }
    bool SetBackgroundImage(const std::string& path);
    bool SetHoverBackgroundImage(const std::string& path);
    void AddDrawable(IDrawable* drawable) { mDrawables.emplace_back(drawable); }
    std::size_t GetNbDrawables() const { return mDrawables.size(); }
    IDrawable* GetDrawable(std::size_t index) const { return mDrawables[index].get(); }

    void SetHoverColour(juce::Colour colour);
    juce::Colour GetHoverColour() const { return mHoverColour; }
    juce::Colour GetForegroundColour() const { return mForegroundColour; }
    /** The colour the common painting fills over the background (unless transparent white); no
        repaint. */
    void SetForegroundColour(juce::Colour colour) { mForegroundColour = colour; }
    juce::Colour GetDisableColour() const { return mDisableColour; }

    void SetDrawAsImage(bool on);
    bool IsDrawnAsImage() const { return mDrawAsImage; }
    void CreateBufferImage();
    void ReleaseBufferImage();
    juce::Graphics* GetBufferGraphics();

    bool IsCheckingBounds() const { return mCheckBounds; }
    bool IsKeepingRelativeBounds() const { return mKeepRelativeBounds; }
    bool IsAlphaHitTestOff() const { return mAlphaHitTestOff; }
    float GetAlphaHitTestThreshold() const { return mAlphaHitTestThreshold; }
    void SetClickOnMouseDown(bool on) { mClickOnMouseDown = on; }
    bool IsClickOnMouseDown() const { return mClickOnMouseDown; }
    /** The components' listeners, for a widget that passes on its children's events. */
    const std::set<ISmartComponentListener*>& GetListeners() const { return mListeners; }
    void SetBuildOptions(std::uint32_t options) { mBuildOptions = options; }
    std::uint32_t GetBuildOptions() const { return mBuildOptions; }

    // JUCE overrides.
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void moved() override;

    /** The record {root component, OpenGL context} shared down the tree; null without OpenGL. */
    struct OpenGLRecord
    {
        juce::Component* root = nullptr;
        void* context = nullptr;
    };
    OpenGLRecord* mOpenGLContext = nullptr;

protected:
    struct ImageRecord
    {
        std::string key;
        std::string path;
    };
    struct ChildRecord
    {
        std::string name;
        std::unique_ptr<SmartComponent> component;
        double x = 0, y = 0, width = 0, height = 0;
    };

    std::string PositionText(const juce::MouseEvent& event) const;
    void LogMouse(const char* verb, const juce::MouseEvent& event) const;

    bool mDrawAsImage = false;
    bool mAncestorDrawsAsImage = false;
    juce::Image mSnapshot;
    juce::Colour mDisableColour;
    juce::Colour mForegroundColour{0x00FFFFFFu};
    juce::Colour mHoverColour;
    std::string mUrl;
    bool mCheckBounds = true;
    bool mShouldSaveBounds = true;
    bool mWantedVisible = true;
    bool mAlphaHitTestOff = false;
    float mAlphaHitTestThreshold = 64.0f / 255.0f;
    juce::DropShadowEffect mDropShadow;
    std::vector<ImageRecord> mImages;
    std::unique_ptr<juce::Image> mBufferImage;
    std::unique_ptr<juce::Graphics> mBufferGraphics;
    std::vector<std::unique_ptr<IDrawable>> mDrawables;
    bool mClickOnMouseDown = false;
    std::set<ISmartComponentListener*> mListeners;
    std::vector<std::unique_ptr<ChildRecord>> mSmartChildren;
    bool mKeepRelativeBounds = true;
    std::string mLastChildName;

    // Every component's own signals and slots (see GetSharedSignal, GetSharedSlot).
    OnDemandSignal<void(const std::string&)> mComponentChanged;
    OnDemandSignal<void(const std::string&)> mMouseDownSignal;
    OnDemandSignal<void()> mMouseDownVoid;
    OnDemandSignal<void()> mMouseUpVoid;
    OnDemandSignal<void()> mIsVisible;
    OnDemandSignal<void()> mIsNotVisible;
    OnDemandSignal<void(int)> mHeightChanged;
    OnDemandSignal<void(int)> mWidthChanged;
    OnDemandSignal<void(int)> mComponentDraggedY;

    /** The signals and slots every component has, answered from one table for all of them rather
        than entered in each one's registries: an editor has thousands of components, and only a
        few of their signals are ever joined. */
    bool GetSharedSignal(const std::string& name, SignalSlotEntry* outEntry) const override;
    bool GetSharedSlot(const std::string& name, SignalSlotEntry* outEntry) const override;

    const ISharedEntries* mSharedSource = nullptr;

    std::uint32_t mBuildOptions = 0;

private:
    // The steps of GetSmartComponentAttribute, in the order it takes them.
    struct AttributeReader;
    /** The parent's size and the previous sibling's edges, as layout keys of `record`. */
    static void SetLayoutKeys(const SmartComponent* component, SmartComponentAttribute& record);
    /** "bg-image": the images, and the default size it gives. */
    static void ReadBackgroundSize(const AttributeReader& attr, SmartComponent* component,
                                   const SmartComponentAttribute& record, double& defaultWidth,
                                   double& defaultHeight);
    /** Position and size, the bounds flags, the bounds check and setBounds. */
    static void ReadPosition(const AttributeReader& attr, SmartComponent* component, SmartComponentAttribute& record,
                             double defaultWidth, double defaultHeight);
    /** Hit testing, mouse, hover image, colours, address, tooltip, visibility and shadow. */
    static void ReadFlags(const AttributeReader& attr, SmartComponent* component,
                          const SmartComponentAttribute& record);
    /** The drawables and lines of the "graphics" child. */
    static void ReadGraphics(const rapidxml::xml_node<>* element, SmartComponent* component,
                             const SmartComponentAttribute& record);
};

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
