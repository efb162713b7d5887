#pragma once
// Turns a GUI description file into a tree of SmartComponent objects under a root the caller
// owns: constants, resolutions, predefined styles, the components tree (with included files and
// arrays) and the signal connections of the actions section.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponentAttribute.h"

namespace Velmora::JuceVelmoraLib {
class IPresetManager;
class IMidiAssignmentManager;
} // namespace Velmora::JuceVelmoraLib

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

class UIBuilder;

/** The vocabulary of visible elements: element name -> factory. Widget packages register their
    rows once (RegisterElement); a name outside the table goes to UIBuilder::CreateUnknownComponent. */
class ElementTable
{
public:
    /** (element, title, builder) -> new component owned by the caller; errors throw. */
    using Factory = std::function<SmartComponent*(const rapidxml::xml_node<>*, const std::string&, UIBuilder&)>;
    /** The same, also given the component the new one is added to (bound widgets attach their
        MIDI-learn overlays to it). */
    using ParentFactory = std::function<SmartComponent*(const rapidxml::xml_node<>*, const std::string&,
                                                        SmartComponent* parent, UIBuilder&)>;
    struct Row
    {
        ParentFactory create;
        bool buildChildren = true; ///< false: the component reads its child nodes itself
    };

    /** The process-wide table, holding "label" and "smartcomponent" from the start. */
    static ElementTable& Instance();

    /** Adds a row; a name already present keeps its first row (returns false). */
    bool RegisterElement(const std::string& name, Factory create, bool buildChildren = true);
    bool RegisterElement(const std::string& name, ParentFactory create, bool buildChildren = true);
    const Row* Find(const std::string& name) const;

private:
    ElementTable();
    std::map<std::string, Row> mRows;
};

/** The objects a "sharedcomponents" element creates (a tooltip bubble, the message manager) with
    the tooltip managers that show through them; the builder owns one set per element kind and
    deletes it with the GUI. The destructor deletes the managers before their display. */
class SharedComponentSet
{
public:
    virtual ~SharedComponentSet() = default;
    /** The text tooltip manager records a component whose tooltip text is not empty. */
    virtual void RecordTextTooltip(SmartComponent*) {}
    /** A later "text_tooltip" takes the text tooltips over: this set drops its text manager. */
    virtual void DropTextTooltips() {}
    virtual SmartComponent* GetMessageManager() const { return nullptr; }
    virtual ParamTooltipManager* GetParamTooltipManager() const { return nullptr; }
};

/** The vocabulary of the "sharedcomponents" section: element name -> factory of its set. */
class SharedComponentTable
{
public:
    using Factory = std::function<SharedComponentSet*(const rapidxml::xml_node<>*, UIBuilder&)>;
    static SharedComponentTable& Instance();
    /** A name already present keeps its first factory (returns false). */
    bool Register(const std::string& name, Factory create);
    const Factory* Find(const std::string& name) const;

private:
    std::map<std::string, Factory> mFactories;
};

/** The vocabulary of the "actions" section that widget packages add (tab groups): element name ->
    factory of the action object, owned by the caller. */
class ActionTable
{
public:
    using Factory = std::function<ISmartComponentListener*(const rapidxml::xml_node<>*, const std::string&, UIBuilder&)>;
    static ActionTable& Instance();
    /** A name already present keeps its first factory (returns false). */
    bool Register(const std::string& name, Factory create);
    const Factory* Find(const std::string& name) const;

private:
    std::map<std::string, Factory> mFactories;
};

class UIBuilder : public IParameterControllerGenerator
{
public:
    UIBuilder(IPresetManager* presets, IMidiAssignmentManager* midi, SmartComponent* root, std::int32_t option);
    ~UIBuilder() override;
    UIBuilder(const UIBuilder&) = delete;
    UIBuilder& operator=(const UIBuilder&) = delete;

    // Hooks.
    virtual SmartComponent* CreateUnknownComponent(const rapidxml::xml_node<>* element, const std::string& title);
    virtual std::uint32_t GetParamIdFromText(const std::string& componentTitle, const std::string& text,
                                             bool& internal);
    virtual bool BuildLookAndFeelNode(const rapidxml::xml_node<>* element);

    /** Builds the description at `path`; false (logged once) on any failure, the partial tree
        then removed from the root. */
    bool BuildUI(const std::string& path, const std::string& slotInstrumentName, bool addResourceFolders);

    SmartComponent* GetSmartComponent(const std::string& name) const;
    ISmartComponentListener* GetComponentListener(const std::string& name) const;
    void RegisterRootComponent(SmartComponent* root);
    void SetBuildOptions(std::uint32_t options);
    void SetHosted(bool hosted) { mRecord.mHosted = hosted; }
    bool IsHosted() const { return mRecord.mHosted; }
    void SetSlotBuild(bool slot) { mRecord.mSlotBuild = slot; }

    // Sections.
    bool BuildConstantsAndMacrosNode(const rapidxml::xml_node<>* element, bool resetMacros);
    bool BuildResolutionsNode(const rapidxml::xml_node<>* element);
    bool BuildPredefinedStylesNode(const rapidxml::xml_node<>* element);
    void AddPredefinedStyle(rapidxml::xml_node<>* element);
    bool BuildSharedComponentsNode(const rapidxml::xml_node<>* element);
    bool BuildComponentsNode(const rapidxml::xml_node<>* node, SmartComponent* parent, int depth);
    bool BuildArrayNode(const rapidxml::xml_node<>* arrayNode, SmartComponent* parent, int depth);
    bool BuildActionsNode(const rapidxml::xml_node<>* element);
    bool BuildActionsArrayNode(const rapidxml::xml_node<>* arrayNode);
    bool BuildConnectNode(const rapidxml::xml_node<>* element);
    bool BuildMultiConnectNode(const rapidxml::xml_node<>* element);
    SmartComponent* GetComponentFromAttribute(const rapidxml::xml_attribute<>* attribute,
                                              const std::string& attributeName, const std::string& nodeText,
                                              bool required) const;
    void ResetMacros();

    // Resolutions.
    void SetResolution(const std::string& name);
    void FitResolution(std::int32_t maxWidth, std::int32_t maxHeight, float scale);
    void FitResolutionToScreen();
    const std::string& GetCurrentResolution() const { return mRecord.mCurrentResolution; }
    std::vector<Resolution> GetResolutions() const { return mRecord.mResolutions; }

    const SmartComponentAttribute& GetRootAttribute() const { return mRecord; }
    SmartComponentAttribute& GetRootAttribute() { return mRecord; }
    IPresetManager* GetPresetManager() const { return mPresetManager; }
    IMidiAssignmentManager* GetMidiAssignmentManager() const { return mMidiManager; }
    SmartComponent* GetRootComponent() const { return mRoot; }
    std::size_t GetNbComponents() const { return mNames.size(); }

private:
    struct ScreenArea
    {
        juce::Rectangle<int> userArea;
        int frameHeight = 0; ///< the display's top and bottom insets: what a window frame takes
        double scale = 1.0;
    };
    ScreenArea GetScreenArea() const;
    /** A slot's build: the instrument's own resources folder and its installed one. */
    void AddSlotResourceFolders(const std::string& path, const std::string& instrumentName);
    Signals* FindSource(const std::string& name) const;
    Slots* FindDestination(const std::string& name) const;
    void EnterActionObject(const std::string& title, ISmartComponentListener* object);
    void DiscardBuild(std::size_t rootChildren, const std::map<std::string, SmartComponent*>& names);
    /** Deletes the shared sets of an earlier build. */
    void ClearSharedComponents();
    /** Puts the message manager under its parent (or the root) once the GUI exists. */
    void PlaceMessageManager();

    std::uint32_t mOptions = 0;
    std::string mDescriptionPath;
    SmartComponent* mRoot = nullptr;
    std::map<std::string, SmartComponent*> mNames;
    SmartComponentAttribute mRecord;
    std::map<std::string, rapidxml::xml_node<>*> mStyles;
    IPresetManager* mPresetManager = nullptr;
    IMidiAssignmentManager* mMidiManager = nullptr;
    /** Description files being read, outermost first: an include already on it is a cycle. */
    std::vector<std::string> mOpenFiles;
    /** Included documents live until the build ends: their styles may be used afterwards. */
    std::vector<std::unique_ptr<rapidxml::xml_document<>>> mIncludedDocuments;
    std::vector<std::unique_ptr<std::string>> mIncludedBuffers;
    /** The "text_tooltip" set and the "messagemanager" set. */
    std::unique_ptr<SharedComponentSet> mTextTooltipSet;
    std::unique_ptr<SharedComponentSet> mMessageSet;
    /** The "parent" of the "messagemanager" element; empty: the root. */
    std::string mMessageManagerParent;
};

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
