#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/AColour.h"
#include "jucevelmoralib/src/DeclarativeUI/JuceText.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/DrawableLine.h"
#include "jucevelmoralib/src/VelmoraImageManager.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

namespace {

juce::Colour ColourOrNone(const std::string& text) { return TryColourFromHexString(text); }

} // namespace

SmartComponent::SmartComponent(const std::string& name)
    : juce::Component(ToJuceString(name)),
      ADrawable(name),
      mDisableColour(juce::Colour(0xFF555555u).withAlpha(0.83f)),
      mHoverColour(AColour::Instance()->GetColour("sc-hover"))
{
    setRepaintsOnMouseActivity(false);

    RegisterSignal<void(const std::string&)>("ComponentChanged", e_void_string, &mComponentChanged);
    RegisterSignal<void(const std::string&)>("MouseDown", e_void_string, &mMouseDownSignal);
    RegisterSignal<void()>("MouseDownVoid", e_void_void, &mMouseDownVoid);
    RegisterSignal<void()>("MouseUpVoid", e_void_void, &mMouseUpVoid);
    RegisterSignal<void()>("IsVisible", e_void_void, &mIsVisible);
    RegisterSignal<void()>("IsNotVisible", e_void_void, &mIsNotVisible);
    RegisterSignal<void(int)>("HeightChanged", e_void_int, &mHeightChanged);
    RegisterSignal<void(int)>("WidthChanged", e_void_int, &mWidthChanged);
    RegisterSignal<void(int)>("ComponentDraggedY", e_void_int, &mComponentDraggedY);

    using Text = const std::string&;
    RegisterSlot<void(Text)>("SetSkin", e_void_string, [this](Text skin) { SetSkin(skin); });
    RegisterSlot<void()>("UpdateOnColorChanged", e_void_void, [this] { UpdateOnColorChanged(); });
    RegisterSlot<void(Text)>("SetText", e_void_string, [this](Text text) {
        ADrawable::SetText(text);
        repaint();
    });
    RegisterSlot<void(Text)>("SetTextColor", e_void_string, [this](Text text) {
        SetTextColor(ColourOrNone(text));
        repaint();
    });
    RegisterSlot<void(Text)>("SetBackgroundColor", e_void_string, [this](Text text) {
        SetBackgroundColor(ColourOrNone(text));
        repaint();
    });
    RegisterSlot<void(Text)>("SetBorderColor", e_void_string, [this](Text text) {
        SetBorderColor(ColourOrNone(text));
        repaint();
    });
    RegisterSlot<void(Text)>("OpenComponent", e_void_string, [this](Text text) { OpenComponent(text); });
    RegisterSlot<void(Text)>("CloseComponent", e_void_string, [this](Text text) { CloseComponent(text); });
    RegisterSlot<void()>("OpenComponentVoid", e_void_void, [this] { OpenComponent(""); });
    RegisterSlot<void()>("CloseComponentVoid", e_void_void, [this] { CloseComponent(""); });
    RegisterSlot<void()>("OpenOrCloseVoid", e_void_void, [this] { CloseOrOpen(isVisible() ? 1 : 0); });
    RegisterSlot<void(int)>("OpenOrClose", e_void_int, [this](int value) { OpenOrClose(value); });
    RegisterSlot<void(int)>("CloseOrOpen", e_void_int, [this](int value) { CloseOrOpen(value); });
    RegisterSlot<void(int)>("SetHeight", e_void_int, [this](int value) { SetHeight(value); });
    RegisterSlot<void(int)>("SetWidth", e_void_int, [this](int value) { SetWidth(value); });
    RegisterSlot<void()>("SimulateMouseDown", e_void_void, [this] {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::MouseEvent event(source, {}, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, this, this,
                                     juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 0, false);
        mouseDown(event);
    });
    RegisterSlot<void(int)>("SetEnabled", e_void_int, [this](int value) { setEnabled(value > 0); });
    RegisterSlot<void(int)>("SetDisabled", e_void_int, [this](int value) { setEnabled(1 - value > 0); });
}

SmartComponent::~SmartComponent()
{
    // Copy first: a listener may remove itself while it is told.
    const std::set<ISmartComponentListener*> listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentDestroyed(this);
    mListeners.clear();
    // End every connection made to or from this component's signals before the children go.
    mComponentDraggedY.disconnect_all_slots();
    mWidthChanged.disconnect_all_slots();
    mHeightChanged.disconnect_all_slots();
    mIsNotVisible.disconnect_all_slots();
    mIsVisible.disconnect_all_slots();
    mMouseUpVoid.disconnect_all_slots();
    mMouseDownVoid.disconnect_all_slots();
    mMouseDownSignal.disconnect_all_slots();
    mComponentChanged.disconnect_all_slots();
    mSmartChildren.clear();
    mDrawables.clear();
    mBufferGraphics.reset();
    mBufferImage.reset();
    setComponentEffect(nullptr);
}

// ---- Children ---------------------------------------------------------------------------------

void SmartComponent::AddSmartChild(SmartComponent* child)
{
    auto record = std::make_unique<ChildRecord>();
    record->name = child->getName().toStdString();
    record->component.reset(child);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // A parent without area gives its children zero fractions rather than infinities.
    record->x = w > 0 ? static_cast<float>(child->getX()) / w : 0.0f;
    record->y = h > 0 ? static_cast<float>(child->getY()) / h : 0.0f;
    record->width = w > 0 ? static_cast<float>(child->getWidth()) / w : 0.0f;
    record->height = h > 0 ? static_cast<float>(child->getHeight()) / h : 0.0f;
    mLastChildName = record->name;
    mSmartChildren.push_back(std::move(record));
}

SmartComponent* SmartComponent::RemoveSmartChild(const std::string& name)
{
    for (auto it = mSmartChildren.begin(); it != mSmartChildren.end(); ++it) {
        if ((*it)->name == name) {
            SmartComponent* child = (*it)->component.release();
            mSmartChildren.erase(it);
            return child;
        }
    }
    return nullptr;
}

SmartComponent* SmartComponent::RemoveLastSmartChild()
{
    if (mSmartChildren.empty())
        return nullptr;
    SmartComponent* child = mSmartChildren.back()->component.release();
    mSmartChildren.pop_back();
    return child;
}

void SmartComponent::ClearSmartChildren() { mSmartChildren.clear(); }

SmartComponent* SmartComponent::GetSmartChild(std::size_t index) const
{
    return index < mSmartChildren.size() ? mSmartChildren[index]->component.get() : nullptr;
}

SmartComponent* SmartComponent::FindSmartChild(const std::string& name, bool recursive, int depth) const
{
    for (const auto& record : mSmartChildren)
        if (record->name == name)
            return record->component.get();
    if (recursive) {
        for (const auto& record : mSmartChildren)
            if (SmartComponent* found = record->component->FindSmartChild(name, true, depth + 1))
                return found;
    }
    if (depth == 0)
        CLog::Instance()->Log("gui", 1, "Child ", name, " not found for component ", getName(),
                              " - recursive search : ", recursive ? 1 : 0);
    return nullptr;
}

void SmartComponent::SetSmartChildRelBounds(SmartComponent* child, int x, int y, int width, int height)
{
    const float w = static_cast<float>(mWidth);
    const float h = static_cast<float>(mHeight);
    if (w <= 0 || h <= 0)
        return;
    for (auto& record : mSmartChildren) {
        if (record->component.get() != child)
            continue;
        record->x = static_cast<float>(x) / w;
        record->y = static_cast<float>(y) / h;
        record->width = static_cast<float>(width) / w;
        record->height = static_cast<float>(height) / h;
    }
}

void SmartComponent::ResizeSmartChildren()
{
    const double w = getWidth();
    const double h = getHeight();
    for (const auto& record : mSmartChildren) {
        SmartComponent* child = record->component.get();
        if (!child->mKeepRelativeBounds)
            continue;
        child->setBounds(static_cast<int>(w * record->x + 0.5), static_cast<int>(h * record->y + 0.5),
                         static_cast<int>(w * record->width + 0.5), static_cast<int>(h * record->height + 0.5));
    }
    ResizeDrawables();
    mHeightChanged(getHeight());
    mWidthChanged(getWidth());
}

void SmartComponent::ResizeDrawables()
{
    ADrawable::SetBounds(getWidth(), getHeight());
    for (auto& drawable : mDrawables)
        drawable->SetBounds(getWidth(), getHeight());
}

void SmartComponent::resized()
{
    ResizeSmartChildren();
    const std::set<ISmartComponentListener*> listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentResized(this);
}

void SmartComponent::moved()
{
    const std::set<ISmartComponentListener*> listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentMoved(this);
}

// ---- Address, listeners, visibility ------------------------------------------------------------

void SmartComponent::SetUrl(const std::string& url)
{
    mUrl = url;
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void SmartComponent::AddListener(ISmartComponentListener* listener)
{
    CLog::Instance()->Log("gui", 0, "Add Listeners for widget ", getName(), " : ", listener->GetListenerName());
    mListeners.insert(listener);
}

void SmartComponent::RemoveListener(ISmartComponentListener* listener)
{
    if (mListeners.count(listener) == 0)
        return;
    CLog::Instance()->Log("gui", 0, "Remove Listeners for widget ", getName(), " : ", listener->GetListenerName());
    mListeners.erase(listener);
}

void SmartComponent::setVisible(bool visible)
{
    mWantedVisible = visible;
    bool allowed = true;
    const std::set<ISmartComponentListener*> listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
        if (!listener->onSmartComponentVisibilityChanging(this, visible))
            allowed = false;
    if (!allowed)
        return;
    juce::Component::setVisible(visible);
    NotifyShowing(isShowing());
    for (const auto& record : mSmartChildren)
        record->component->visibilityChanged();
}

void SmartComponent::NotifyShowing(bool showing)
{
    const std::set<ISmartComponentListener*> listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentShowingChanged(this, showing);
    for (const auto& record : mSmartChildren)
        if (record->component->juce::Component::isVisible())
            record->component->NotifyShowing(showing);
}

void SmartComponent::OpenComponent(const std::string&)
{
    SmartComponent::setVisible(true);
    mIsVisible();
}

void SmartComponent::CloseComponent(const std::string&)
{
    SmartComponent::setVisible(false);
    mIsNotVisible();
}

void SmartComponent::OpenOrClose(int value)
{
    if (value > 0)
        OpenComponent("");
    else
        CloseComponent("");
}

void SmartComponent::CloseOrOpen(int value)
{
    if (value > 0)
        CloseComponent("");
    else
        OpenComponent("");
}

std::map<std::string, std::string> SmartComponent::GetStateProperties()
{
    return {{"name", getName().toStdString()}};
}

bool SmartComponent::SetStateProperties(const std::map<std::string, std::string>& properties)
{
    const auto it = properties.find("name");
    if (it == properties.end()) {
        CLog::Instance()->Log("description", 4, HARVEN_LOG_LOCATION,
                              "could not find smart component's name in properties");
        return false;
    }
    setName(ToJuceString(it->second));
    return true;
}

// ---- Mouse -------------------------------------------------------------------------------------

std::string SmartComponent::PositionText(const juce::MouseEvent& event) const
{
    std::string text = "Component " + getName().toStdString() + " (x:" + std::to_string(event.x) +
                       ",y:" + std::to_string(event.y) + ")(w:" + std::to_string(getWidth()) +
                       ",h:" + std::to_string(getHeight()) + ")";
    if (const juce::Component* parent = getParentComponent())
        text += " Parent " + parent->getName().toStdString() + " (w:" + std::to_string(parent->getWidth()) +
                ",h:" + std::to_string(parent->getHeight()) + ")";
    return text;
}

void SmartComponent::LogMouse(const char* verb, const juce::MouseEvent& event) const
{
    if (CLog::Instance()->IsEnabled("gui_event", 1))
        CLog::Instance()->Log("gui_event", 1, verb, PositionText(event), " on component ", getName());
}

void SmartComponent::mouseMove(const juce::MouseEvent& event) { LogMouse("Move ", event); }

void SmartComponent::mouseEnter(const juce::MouseEvent& event)
{
    LogMouse("Enter ", event);
    const std::set<ISmartComponentListener*> listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentMouseEnter(this, event);
}

void SmartComponent::mouseExit(const juce::MouseEvent& event)
{
    LogMouse("Exit ", event);
    const std::set<ISmartComponentListener*> listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentMouseExit(this, event);
}

void SmartComponent::mouseDown(const juce::MouseEvent& event)
{
    mMouseDownSignal(getName().toStdString());
    mMouseDownVoid();
    LogMouse("Down ", event);
    if (!isEnabled())
        return;
    if (!mUrl.empty())
        juce::URL(ToJuceString(mUrl)).launchInDefaultBrowser();
    const std::set<ISmartComponentListener*> listeners = mListeners;
    if (mClickOnMouseDown)
        for (ISmartComponentListener* listener : listeners)
            listener->onSmartComponentClicked(this, event);
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentMouseDown(this, event);
}

void SmartComponent::mouseUp(const juce::MouseEvent& event)
{
    mMouseUpVoid();
    LogMouse("Up ", event);
    if (!isEnabled())
        return;
    const std::set<ISmartComponentListener*> listeners = mListeners;
    if (!mClickOnMouseDown)
        for (ISmartComponentListener* listener : listeners)
            listener->onSmartComponentClicked(this, event);
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentMouseUp(this, event);
}

void SmartComponent::mouseDrag(const juce::MouseEvent& event)
{
    LogMouse("Drag ", event);
    if (isEnabled()) {
        const std::set<ISmartComponentListener*> listeners = mListeners;
        for (ISmartComponentListener* listener : listeners)
            listener->onSmartComponentDragged(this, event);
    }
    mComponentDraggedY(event.y);
}

void SmartComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    LogMouse("Double Click ", event);
    const std::set<ISmartComponentListener*> listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
        listener->onSmartComponentDoubleClicked(this, event);
}

void SmartComponent::enablementChanged()
{
    juce::Component::enablementChanged();
    repaint();
}

// ---- Images, drawables, colours ------------------------------------------------------------------

bool SmartComponent::AddImage(const std::string& key, const std::string& path, bool warnIfMissing)
{
    if (path.empty())
        return false;
    VelmoraImageManager* images = VelmoraImageManager::Instance();
    std::string resolved;
    if (!images->ResolveImagePath(path, resolved, false, warnIfMissing))
        return false;
    for (ImageRecord& record : mImages) {
        if (record.key == key) {
            record.path = resolved;
            return true;
        }
    }
    if (!images->GetFullPath(resolved).empty())
        mImages.push_back({key, resolved});
    return true;
}

bool SmartComponent::AddImageStrip(const std::string& key, const std::string& path, std::uint32_t frameCount)
{
    if (path.empty())
        return false;
    VelmoraImageManager* images = VelmoraImageManager::Instance();
    std::string resolved;
    if (!images->ResolveImagePath(path, resolved, true, true)) {
        // A strip may be one stacked picture without frame files.
        if (!images->ResolveImagePath(path, resolved, false, true))
            return false;
    }
    for (const ImageRecord& record : mImages) {
        if (record.key == key) {
            images->ReloadImageStrip(resolved);
            return true;
        }
    }
    images->ReloadImageStrip(resolved);
    if (images->GetImageStripFrame(resolved, frameCount).isValid()) {
        mImages.push_back({key, resolved});
        return true;
    }
    // No frame files: the frames are cut from the stacked picture in memory, nothing is written.
    if (frameCount == 0)
        return false;
    images->SetImageStripFrameCount(resolved, frameCount);
    if (!images->GetImageStripFrame(resolved, frameCount).isValid()) {
        images->SetImageStripFrameCount(resolved, 0);
        return false;
    }
    mImages.push_back({key, resolved});
    return true;
}

std::string SmartComponent::GetImagePath(const std::string& key) const
{
    for (const ImageRecord& record : mImages)
        if (record.key == key)
            return record.path;
    return {};
}

juce::Image* SmartComponent::GetImage(const std::string& key)
{
    for (const ImageRecord& record : mImages) {
        if (record.key != key)
            continue;
        VelmoraImageManager* images = VelmoraImageManager::Instance();
        if (juce::Image* image = images->FindImage(record.path))
            return image;
        images->ReloadImage(record.path);
        return images->FindImage(record.path);
    }
    return nullptr;
}

bool SmartComponent::GetImageSize(const std::string& key, std::int32_t& width, std::int32_t& height)
{
    for (const ImageRecord& record : mImages) {
        if (record.key != key)
            continue;
        return VelmoraImageManager::Instance()->GetImageSize(record.path, width, height);
    }
    return false;
}

juce::Image SmartComponent::GetImageFrame(const std::string& key, std::uint32_t index)
{
    for (const ImageRecord& record : mImages)
        if (record.key == key)
            return VelmoraImageManager::Instance()->GetImageStripFrame(record.path, index);
    return {};
}

bool SmartComponent::SetBackgroundImage(const std::string& path)
{
    if (!AddImage("bg-image", path, true))
        return false;
    SetSizeFromImage("bg-image");
    return true;
}

bool SmartComponent::SetHoverBackgroundImage(const std::string& path) { return AddImage("bg-image-hover", path, true); }

void SmartComponent::SetSizeFromImage(const std::string& key)
{
    std::int32_t w = 0, h = 0;
    if (!GetImageSize(key, w, h))
        return;
    setSize(getWidth() > 0 ? getWidth() : w, getHeight() > 0 ? getHeight() : h);
}

void SmartComponent::SetHoverColour(juce::Colour colour)
{
    mHoverColour = colour;
    setRepaintsOnMouseActivity(colour.getAlpha() != 0);
}

// ---- Snapshot and buffer --------------------------------------------------------------------------

void SmartComponent::SetDrawAsImage(bool on)
{
    if (on) {
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        const float scale = display != nullptr ? static_cast<float>(display->scale) : 1.0f;
        mSnapshot = createComponentSnapshot(getLocalBounds(), true, scale);
    }
    mDrawAsImage = on;
    setPaintingIsUnclipped(on);
}

void SmartComponent::CreateBufferImage()
{
    mBufferGraphics.reset();
    mBufferImage = std::make_unique<juce::Image>(juce::Image::ARGB, std::max(1, getWidth()),
                                                 std::max(1, getHeight()), true);
    mBufferGraphics = std::make_unique<juce::Graphics>(*mBufferImage);
}

void SmartComponent::ReleaseBufferImage()
{
    mBufferGraphics.reset();
    mBufferImage.reset();
}

juce::Graphics* SmartComponent::GetBufferGraphics()
{
    CreateBufferImage();
    return mBufferGraphics.get();
}

// ---- Skin and resolution ------------------------------------------------------------------------

void SmartComponent::SetSkin(const std::string& skin)
{
    VelmoraImageManager::Instance()->SetSkin(skin);
    UpdateSkin();
    repaint();
}

void SmartComponent::UpdateSkin()
{
    const std::string skin = VelmoraImageManager::Instance()->GetCurrentSkin();
    ADrawable::SetSkin(skin);
    for (auto& drawable : mDrawables)
        drawable->SetSkin(skin);
    for (const auto& record : mSmartChildren)
        record->component->UpdateSkin();
    repaint();
}

void SmartComponent::ChangeResolution(const std::string&, const std::string& sizeFolder)
{
    VelmoraImageManager::Instance()->SetSize(sizeFolder);
    repaint();
}

// ---- Painting -----------------------------------------------------------------------------------

void SmartComponent::paint(juce::Graphics& g)
{
    if (auto* parent = dynamic_cast<SmartComponent*>(getParentComponent()))
        mAncestorDrawsAsImage = parent->mDrawAsImage || parent->mAncestorDrawsAsImage;
    if (mDrawAsImage) {
        g.drawImage(mSnapshot, 0, 0, getWidth(), getHeight(), 0, 0, mSnapshot.getWidth(), mSnapshot.getHeight());
        return;
    }
    if (!mAncestorDrawsAsImage)
        PaintSmartComponent(g);
}

void SmartComponent::paintOverChildren(juce::Graphics& g)
{
    if (!mDrawAsImage)
        PaintOverChildrenSmartComponent(g);
}

void SmartComponent::PaintSmartComponent(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (mBufferImage != nullptr && mBufferImage->isValid()) {
        g.drawImage(*mBufferImage, 0, 0, w, h, 0, 0, w, h);
        return;
    }
    const bool over = isMouseOver(false);
    const bool pressed = isMouseButtonDown();
    DrawBackground(g, pressed, over && isEnabled() ? mHoverColour : kNoColour);

    juce::Image* background = GetImage("bg-image");
    juce::Image* hover = GetImage("bg-image-hover");
    std::string backgroundPath;
    for (const ImageRecord& record : mImages)
        if (record.key == "bg-image")
            backgroundPath = record.path;
    if (GetFileExtension(backgroundPath) == ".svg") {
        if (juce::Drawable* drawable = VelmoraImageManager::Instance()->GetDrawable(backgroundPath)) {
            g.setColour(GetTextColour());
            drawable->replaceColour(juce::Colour(0xFF000000u), GetTextColour());
            drawable->drawWithin(g, juce::Rectangle<float>(0, 0, static_cast<float>(w), static_cast<float>(h)),
                                 juce::RectanglePlacement(36), 1.0f);
        }
    } else {
        juce::Image* image = over && hover != nullptr ? hover : background;
        if (image != nullptr && image->isValid())
            g.drawImage(*image, 0, 0, w, h, 0, 0, image->getWidth(), image->getHeight());
    }
    DrawBorder(g);
    DrawText(g);
    for (auto& drawable : mDrawables)
        drawable->Draw(g);
    if (mForegroundColour != kNoColour)
        DrawBackground(g, pressed, mForegroundColour);
}

// ---- OpenGL -------------------------------------------------------------------------------------

// The walk starts at a root that is on screen, so a visible child of a drawn parent is showing:
// visibility is enough. isShowing() would ask the X server for the window's minimised state once
// per component and frame, from the render thread.
void SmartComponent::RenderOpenGL()
{
    if (!isVisible())
        return;
    for (juce::Component* child : getChildren()) {
        if (auto* smart = dynamic_cast<SmartComponent*>(child)) {
            if (mOpenGLContext == nullptr)
                return;
            smart->RenderOpenGL();
        }
    }
}

void SmartComponent::OpenGLContextCreated()
{
    for (juce::Component* child : getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
            smart->OpenGLContextCreated();
}

void SmartComponent::OpenGLContextClosing()
{
    for (juce::Component* child : getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
            smart->OpenGLContextClosing();
}

void SmartComponent::InheritOpenGLContext()
{
    if (auto* parent = dynamic_cast<SmartComponent*>(getParentComponent()))
        mOpenGLContext = parent->mOpenGLContext;
}

// ---- Common attributes --------------------------------------------------------------------------

namespace {

constexpr const char* kReaderLocation = "Velmora::JuceVelmoraLib::DeclarativeUI::SmartComponent::GetSmartComponentAttribute";

double Evaluate(const rapidxml::xml_attribute<>* attribute, const SmartComponentAttribute& record)
{
    return ArithmeticExpression::evaluate(attribute->value(), record.mNumericConstants);
}

std::string SixDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

} // namespace

void SmartComponent::GetSmartComponentAttribute(const rapidxml::xml_node<>* element, SmartComponent* component,
                                                const SmartComponentAttribute& context)
{
    const std::string elementName = element->name();
    const std::string name = component->getName().toStdString();
    const rapidxml::xml_node<>* style = GetPredefinedStyle(element->first_attribute("predefined-style"),
                                                           context.mPredefinedStyles);
    auto attr = [&](const char* key) { return GetAttribute(key, element, style); };
    auto boolean = [&](const char* key, bool fallback) {
        const rapidxml::xml_attribute<>* a = attr(key);
        return a != nullptr ? xml_tools::ParseBool(a->value(), elementName, key) : fallback;
    };

    // The layout keys of this element, in a private copy of the record.
    SmartComponentAttribute record = context;
    auto& keys = record.mNumericConstants;
    juce::Component* parent = component->getParentComponent();
    if (parent != nullptr) {
        keys["PW"] = parent->getWidth();
        keys["PH"] = parent->getHeight();
        auto* smartParent = dynamic_cast<SmartComponent*>(parent);
        if (smartParent != nullptr && smartParent->GetNbSmartChildren() > 0) {
            const SmartComponent* previous = smartParent->FindLastSmartChild();
            if (previous == nullptr)
                HARVEN_THROW("Error when getting previous component of component " + name);
            keys["PXB"] = previous->getX();
            keys["PXE"] = previous->getRight();
            keys["PYB"] = previous->getY();
            keys["PYE"] = previous->getBottom();
        }
    }

    double defaultWidth = component->getWidth();
    double defaultHeight = component->getHeight();
    if (const rapidxml::xml_attribute<>* bg = attr("bg-image")) {
        const std::string path = ReplaceConstants(bg->value(), record.mStringConstants);
        if (!component->AddImage("bg-image", path, true))
            HARVEN_THROW(std::string("Can't find background image ") + bg->value() + " for component " + name);
        component->SetSizeFromImage("bg-image");
        component->AddImage("bg-image-hover", path, true);
        std::int32_t w = 0, h = 0;
        component->GetImageSize("bg-image", w, h);
        defaultWidth = w;
        defaultHeight = h;
        if (GetFileExtension(path) == ".svg") {
            if (juce::Drawable* drawable =
                    VelmoraImageManager::Instance()->GetDrawable(component->GetImagePath("bg-image"))) {
                defaultWidth = drawable->getDrawableBounds().getWidth();
                defaultHeight = drawable->getDrawableBounds().getHeight();
            }
        }
    }

    double x = -1, y = -1;
    const rapidxml::xml_attribute<>* offsetX = attr("offset-x");
    const rapidxml::xml_attribute<>* offsetY = attr("offset-y");
    if (offsetX != nullptr || offsetY != nullptr) {
        if (keys["PXB"] == -1)
            keys["PXB"] = keys["PYB"] = keys["PXE"] = keys["PYE"] = 0;
        x = offsetX != nullptr ? Evaluate(offsetX, record) + keys["PXE"] : keys["PXB"];
        y = offsetY != nullptr ? Evaluate(offsetY, record) + keys["PYE"] : keys["PYB"];
        defaultWidth = keys["PXE"] - keys["PXB"];
        defaultHeight = keys["PYE"] - keys["PYB"];
    }
    const rapidxml::xml_attribute<>* ax = attr("x");
    if (x == -1)
        xml_tools::RequireAttribute(ax, __FILE__, __LINE__, "x");
    if (ax != nullptr)
        x = Evaluate(ax, record);
    const rapidxml::xml_attribute<>* ay = attr("y");
    if (y == -1)
        xml_tools::RequireAttribute(ay, __FILE__, __LINE__, "y");
    if (ay != nullptr)
        y = Evaluate(ay, record);

    keys["FILL"] = keys["PW"] - x;
    double width = defaultWidth;
    const rapidxml::xml_attribute<>* aw = attr("w");
    if (defaultWidth == -1)
        xml_tools::RequireAttribute(aw, __FILE__, __LINE__, "w");
    if (aw != nullptr)
        width = Evaluate(aw, record);
    if (width <= 0)
        HARVEN_THROW("Width is negative or null for component " + name);
    keys["FILL"] = keys["PH"] - y;
    double height = defaultHeight;
    const rapidxml::xml_attribute<>* ah = attr("h");
    if (defaultHeight == -1)
        xml_tools::RequireAttribute(ah, __FILE__, __LINE__, "h");
    if (ah != nullptr)
        height = Evaluate(ah, record);
    if (height <= 0)
        HARVEN_THROW("Height is negative or null for component " + name);

    component->mCheckBounds = boolean("check-bounds", true);
    component->SetShouldSaveBounds(boolean("should-save-bounds", true));
    component->SetKeepRelativeBounds(boolean("is-resizing", true));
    if (attr("save-buffer-to-image") != nullptr)
        component->setBufferedToImage(boolean("save-buffer-to-image", false));
    if (attr("is-opaque") != nullptr)
        component->setOpaque(boolean("is-opaque", false));

    if (component->mCheckBounds && parent != nullptr) {
        if (x < 0)
            HARVEN_THROW("Position X is negative for component " + name);
        if (y < 0)
            HARVEN_THROW("Position Y is negative for component " + name);
        const std::string parentName = parent->getName().toStdString();
        if (x + width > parent->getWidth())
            HARVEN_THROW("Horizontal Bounds Failure: " + name + " (x:" + SixDecimals(x) + ",w:" + SixDecimals(width) +
                         ") Parent : " + parentName + " (w:" + std::to_string(parent->getWidth()) + ")\n");
        if (y + height > parent->getHeight())
            HARVEN_THROW("Vertical Bounds Failure: " + name + " (y:" + SixDecimals(y) + ",h:" + SixDecimals(height) +
                         ") Parent : " + parentName + " (h:" + std::to_string(parent->getHeight()) + ")\n");
    }
    // Whole numbers of pixels within int, right and bottom edges included.
    const std::int32_t left = CheckedInt32(x, "x of component " + name);
    const std::int32_t top = CheckedInt32(y, "y of component " + name);
    const std::int32_t w = CheckedInt32(width, "w of component " + name);
    const std::int32_t h = CheckedInt32(height, "h of component " + name);
    CheckedInt32(static_cast<double>(left) + w, "x + w of component " + name);
    CheckedInt32(static_cast<double>(top) + h, "y + h of component " + name);
    component->setBounds(left, top, w, h);

    if (attr("alpha-hit-test") != nullptr)
        component->mAlphaHitTestOff = !boolean("alpha-hit-test", true);
    if (const rapidxml::xml_attribute<>* a = attr("alpha-hit-test-threshold"))
        component->mAlphaHitTestThreshold = static_cast<float>(std::atof(a->value()));
    if (attr("intercept-mouse") != nullptr && !boolean("intercept-mouse", true))
        component->setInterceptsMouseClicks(false, boolean("allow-click-on-children", false));
    if (const rapidxml::xml_attribute<>* a = attr("bg-image-hover")) {
        const std::string path = ReplaceConstants(a->value(), record.mStringConstants);
        if (!component->AddImage("bg-image-hover", path, true))
            HARVEN_THROW(std::string("Can't find background image hover ") + a->value() + " for component " + name);
    }
    if (const rapidxml::xml_attribute<>* a = attr("fg-color"))
        component->mForegroundColour = GetColourFromAttribute(a, record);
    if (const rapidxml::xml_attribute<>* a = attr("hover-color"))
        component->SetHoverColour(GetColourFromAttribute(a, record));
    if (const rapidxml::xml_attribute<>* a = attr("disable-color"))
        component->mDisableColour = GetColourFromAttribute(a, record);
    if (boolean("disable", false))
        component->setEnabled(false);
    if (const rapidxml::xml_attribute<>* a = attr("url"))
        component->SetUrl(a->value());
    if (const rapidxml::xml_attribute<>* a = attr("tooltip"))
        component->SetTooltip(a->value());
    if (const rapidxml::xml_attribute<>* a = attr("hide")) {
        if (XmlTools::GetAttribute(a, elementName, record.mNumericConstants))
            component->CloseComponent("");
    }
    if (record.mSlotBuild && boolean("hide-if-hosted", false))
        component->CloseComponent("");
    if (boolean("dropshadow", false))
        component->setComponentEffect(&component->mDropShadow);

    component->ADrawable::SetBounds(component->getWidth(), component->getHeight());
    ADrawable::GetDrawableAttribute(element, component, record, true);

    if (const rapidxml::xml_node<>* graphics = element->first_node("graphics")) {
        for (const rapidxml::xml_node<>* child = graphics->first_node(); child != nullptr;
             child = child->next_sibling()) {
            const rapidxml::xml_attribute<>* title = child->first_attribute("title");
            xml_tools::RequireAttribute(title, __FILE__, __LINE__, "title");
            const std::string drawableName = ReplaceConstants(title->value(), record.mStringConstants);
            const std::string kind = child->name();
            if (kind == "drawable") {
                auto drawable = std::make_unique<ADrawable>(drawableName);
                drawable->SetBounds(component->getWidth(), component->getHeight());
                ADrawable::GetDrawableAttribute(child, drawable.get(), record, false);
                component->AddDrawable(drawable.release());
            } else if (kind == "line") {
                auto line = std::make_unique<DrawableLine>(drawableName);
                line->SetBounds(component->getWidth(), component->getHeight());
                DrawableLine::GetDrawableLineAttribute(child, line.get(), record);
                component->AddDrawable(line.release());
            } else {
                HARVEN_THROW_AT("Unknown drawable type : " + kind + " for drawable " + drawableName, kReaderLocation);
            }
        }
    }
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
