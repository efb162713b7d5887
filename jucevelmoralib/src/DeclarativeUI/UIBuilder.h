#pragma once
// Turns a GUI description file into a tree of SmartComponent objects under a root the caller
// owns: constants, resolutions, predefined styles, the components tree (with included files and
// arrays) and the signal connections of the actions section.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/AttributeNames.h"
#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponentAttribute.h"

namespace Velmora::JuceVelmoraLib {
class IPresetManager;
class IMidiAssignmentManager;
class Layout;
} // namespace Velmora::JuceVelmoraLib

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

class UIBuilder;

/** The vocabulary of visible elements: element name -> factory. Widget packages register their
    rows once (RegisterElement); a name outside the table goes to UIBuilder::CreateUnknownComponent. */
class ElementTable
{
public:
    /** (element, title, parent, builder) -> new component owned by the caller; errors throw. The
        parent is the component the new one is added to (bound widgets attach their MIDI-learn
        overlays to it). */
    using ParentFactory = std::function<SmartComponent*(const rapidxml::xml_node<>*, const std::string&,
                                                        SmartComponent* parent, UIBuilder&)>;
    struct Row
    {
        ParentFactory create;
        bool buildChildren = true;  ///< false: the component reads its child nodes itself
        AttributeNames attributes;  ///< what the row's reader takes
        std::type_index created = typeid(SmartComponent); ///< the class the factory declares it makes
    };

    /** The process-wide table, holding "label", "smartcomponent", "toolbar_preset" and "cpumeter"
        from the start. */
    static ElementTable& Instance();

    /** Adds a row: `create` takes (element, title, builder) or (element, title, parent, builder)
        and the class it declares as its result is the row's class; `attributes` are the names the
        row's reader takes. A name already present keeps its first row: the call answers false and
        the name is recorded as refused. */
    template <class Create>
    bool RegisterElement(const std::string& name, Create create, AttributeNames attributes, bool buildChildren = true)
    {
        using Node = const rapidxml::xml_node<>*;
        if constexpr (std::is_invocable_v<Create&, Node, const std::string&, SmartComponent*, UIBuilder&>) {
            using Made = std::remove_pointer_t<
                std::invoke_result_t<Create&, Node, const std::string&, SmartComponent*, UIBuilder&>>;
            static_assert(std::is_base_of_v<SmartComponent, Made>, "a factory makes a SmartComponent");
            return AddRow(name,
                          Row{ParentFactory(std::move(create)), buildChildren, std::move(attributes), typeid(Made)});
        } else {
            using Made = std::remove_pointer_t<std::invoke_result_t<Create&, Node, const std::string&, UIBuilder&>>;
            static_assert(std::is_base_of_v<SmartComponent, Made>, "a factory makes a SmartComponent");
            ParentFactory adapted = [create = std::move(create)](Node element, const std::string& title,
                                                                 SmartComponent*, UIBuilder& builder) {
                return static_cast<SmartComponent*>(create(element, title, builder));
            };
            return AddRow(name, Row{std::move(adapted), buildChildren, std::move(attributes), typeid(Made)});
        }
    }
    const Row* Find(const std::string& name) const;
    const std::map<std::string, Row>& Rows() const { return mRows; }
    /** The names a registration asked for after another row already held them. */
    const std::set<std::string>& Refused() const { return mRefused; }

private:
    ElementTable();
    bool AddRow(const std::string& name, Row row);
    std::map<std::string, Row> mRows;
    std::set<std::string> mRefused;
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

/** The set of a shared object that stands alone: the builder owns the object through it. */
template <class Object>
class OwnedSharedSet : public SharedComponentSet
{
public:
    explicit OwnedSharedSet(Object* object) : mObject(object) {}
    Object* Get() const { return mObject.get(); }

private:
    std::unique_ptr<Object> mObject;
};

/** Element name -> factory, with the attribute names each factory's reader takes. */
template <class FactoryType>
class FactoryTable
{
public:
    using Factory = FactoryType;
    /** A name already present keeps its first factory (returns false). */
    bool Register(const std::string& name, Factory create, AttributeNames attributes = {})
    {
        return mRows.emplace(name, Row{std::move(create), std::move(attributes)}).second;
    }
    const Factory* Find(const std::string& name) const
    {
        const auto found = mRows.find(name);
        return found != mRows.end() ? &found->second.create : nullptr;
    }
    /** The attribute names the element's reader takes; null for a name outside the table. */
    const AttributeNames* FindAttributes(const std::string& name) const
    {
        const auto found = mRows.find(name);
        return found != mRows.end() ? &found->second.attributes : nullptr;
    }

private:
    struct Row
    {
        Factory create;
        AttributeNames attributes;
    };
    std::map<std::string, Row> mRows;
};

/** The vocabulary of the "sharedcomponents" section: element name -> factory of its set. */
class SharedComponentTable
    : public FactoryTable<std::function<SharedComponentSet*(const rapidxml::xml_node<>*, UIBuilder&)>>
{
public:
    static SharedComponentTable& Instance();
};

/** The vocabulary of the "actions" section that widget packages add (tab groups): element name ->
    factory of the action object, owned by the caller. */
class ActionTable
    : public FactoryTable<
          std::function<ISmartComponentListener*(const rapidxml::xml_node<>*, const std::string&, UIBuilder&)>>
{
public:
    static ActionTable& Instance();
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
    /** The set the shared-components element `kind` made (not for "text_tooltip" and
        "messagemanager"); null when the description has none. */
    SharedComponentSet* GetSharedSet(const std::string& kind) const
    {
        const auto found = mOtherSets.find(kind);
        return found != mOtherSets.end() ? found->second.get() : nullptr;
    }
    /** The object of the OwnedSharedSet that the element `kind` made; null when there is none. */
    template <class Object>
    Object* GetSharedObject(const std::string& kind) const
    {
        const auto* set = dynamic_cast<const OwnedSharedSet<Object>*>(GetSharedSet(kind));
        return set != nullptr ? set->Get() : nullptr;
    }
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

    /** Opens the component "AboutPanel" of the description; logs when there is none. Defined
        with the about panel, among the standard widgets. */
    void OpenAboutBox();

    // Bounds files: the saved positions of the components, written through a temporary file.
    /** The root's own entry with its position; false (logged) when the file cannot be written. */
    bool SaveComponentsState(const std::string& path);
    /** The whole tree, with the scaled positions of the components that save their bounds;
        false (logged) when the file cannot be written. */
    bool SaveComponentsTree(const std::string& path);
    /** Applies a saved tree. False when the file cannot be opened, has no "rootnode", or is
        damaged (unreadable XML, a component without title, a position that is no number): such
        a file is refused with a log line and no component moves. */
    bool LoadComponentsState(const std::string& path);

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
    /** The layouts of the actions section in document order (owned by the action-object map);
        laid out again after saved component positions are restored. */
    const std::vector<Layout*>& GetLayouts() const { return mLayouts; }
    std::uint32_t GetBuildOptionBits() const { return mOptions; }

protected:
    /** The screen the resolutions are fitted to. */
    struct ScreenArea
    {
        juce::Rectangle<int> userArea;
        int frameHeight = 0; ///< the display's top and bottom insets: what a window frame takes
        double scale = 1.0;
    };
    /** The display showing the root (the primary one before it is shown); without a display a
        1920 x 1080 area. A builder that must not depend on the machine's screen gives its own. */
    virtual ScreenArea GetScreenArea() const;

private:
    /** A slot's build: the instrument's own resources folder and its installed one. */
    void AddSlotResourceFolders(const std::string& path, const std::string& instrumentName);
    Signals* FindSource(const std::string& name) const;
    Slots* FindDestination(const std::string& name) const;
    void EnterActionObject(const std::string& title, ISmartComponentListener* object);
    /** Drops the layouts whose objects a failed build deleted. */
    void ForgetDiscardedLayouts();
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
    /** The sets of the other kinds ("preferences", ...), one per kind: a later element of a kind
        replaces the earlier one. */
    std::map<std::string, std::unique_ptr<SharedComponentSet>> mOtherSets;
    /** The "parent" of the "messagemanager" element; empty: the root. */
    std::string mMessageManagerParent;
    std::vector<Layout*> mLayouts;
};

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
