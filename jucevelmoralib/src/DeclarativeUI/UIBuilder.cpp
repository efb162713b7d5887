/*
 * Turns an XML GUI description into a tree of components under one root, plus named action objects
 * and the signal connections between them. BuildUI reads the sections in a fixed order, and each
 * reader adds to the shared record mRecord, whose constants and styles the later readers consult.
 * The element, shared-component and action tables map element names to factories; components go
 * into mNames and action objects into mRecord.mActionObjects, and connections look names up in
 * both. A reader that returns false lets the build go on, while an exception makes BuildUI roll
 * back. SetResolution and FitResolution size the finished root afterwards.
 */
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>

#include "basictools/NumberText.h"
#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/PathTools.h"
#include "basictools/Resources.h"
#include "basictools/Timing.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/ALookAndFeel.h"
#include "jucevelmoralib/src/DeclarativeUI/AnimatedLayout.h"
#include "jucevelmoralib/src/DeclarativeUI/ComponentAnimator.h"
#include "jucevelmoralib/src/DeclarativeUI/CpuMeter.h"
#include "jucevelmoralib/src/DeclarativeUI/FunctionGenerator.h"
#include "jucevelmoralib/src/DeclarativeUI/MultipleStepComponentAnimator.h"
#include "jucevelmoralib/src/DeclarativeUI/ConstantOverlap.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/Layout.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucevelmoralib/src/DeclarativeUI/ViewLinked.h"
#include "jucevelmoralib/src/actions/DataDispatcher.h"
#include "jucevelmoralib/src/actions/DiscreteParamConverter.h"
#include "jucevelmoralib/src/actions/LinkedComponentParamDispatcher.h"
#include "jucevelmoralib/src/actions/MouseDispatcher.h"
#include "jucevelmoralib/src/actions/ParamCopier.h"
#include "jucevelmoralib/src/actions/SignalDispatcher.h"
#include "jucevelmoralib/src/Midi/IMidiAssignmentManager.h"
#include "jucevelmoralib/src/Preset/Instruments.h"
#include "jucevelmoralib/src/VelmoraImageManager.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

namespace {

constexpr const char* kComponentsLocation = "Velmora::JuceVelmoraLib::DeclarativeUI::UIBuilder::BuildComponentsNode";
// Layout keys that live among the numeric constants, so expressions can use them as variables.
// ResetMacros writes them anew for every component.
const std::string* const kMacros[] = {&kLayoutKeyPW,  &kLayoutKeyPH,  &kLayoutKeyPXB,  &kLayoutKeyPXE,
                                       &kLayoutKeyPYB, &kLayoutKeyPYE, &kLayoutKeyFILL};
constexpr int kHeadlessWidth = 1920;
constexpr int kHeadlessHeight = 1080;

// Copies by explicit length, so the result does not depend on a terminator after the value. The
// attribute must not be null: callers pass the result of Required or test the pointer first.
std::string Text(const rapidxml::xml_attribute<>* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

// Callers dereference the result without a check, so a missing attribute has to end in an
// exception from RequireAttribute, not in a null return.
const rapidxml::xml_attribute<>* Required(const rapidxml::xml_node<>* element, const std::string& name)
{
    const rapidxml::xml_attribute<>* attribute = element->first_attribute(name.c_str());
    xml_tools::RequireAttribute(attribute, __FILE__, __LINE__, name);
    return attribute;
}

/** The controller the builder asks for itself (no component, no binding), deleted at scope end. */
std::unique_ptr<IParameterController> MakeController(UIBuilder& builder, std::int32_t id)
{
    return std::unique_ptr<IParameterController>(
        builder.CreateParameterController(static_cast<std::uint32_t>(id), nullptr, nullptr));
}

// Falls back to the controller's value text when the current item is no valid index. With two
// names, items 0 and 1 give a name, while -1 or 2 give the value text.
std::string CurrentItemName(IParameterController& controller)
{
    const std::vector<std::string> names = controller.GetItemNames();
    const int item = controller.GetCurrentItem();
    return item >= 0 && item < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(item)]
                                                               : controller.GetValueText();
}

} // namespace

// ---- Element table ------------------------------------------------------------------------------

ElementTable::ElementTable()
{
    // The factory ignores the XML element on purpose: position, look and the other common
    // attributes are read later by GetSmartComponentAttribute in BuildComponentsNode, which also
    // takes ownership of the new object.
    const auto plain = [](const rapidxml::xml_node<>*, const std::string& title, UIBuilder&) {
        return new SmartComponent(title);
    };
    RegisterElement(kElementLabel, plain, CommonComponentAttributeNames());
    RegisterElement(kElementSmartComponent, plain, CommonComponentAttributeNames());
    RegisterElement(kElementToolbarPreset, plain, CommonComponentAttributeNames());
    // This row declares the parameter attributes besides the common ones. BuildComponentsNode
    // hands the declared names to AttributeReadCheck when checking is on, so a new attribute read
    // by this factory belongs in the list too.
    RegisterElement(
        kElementCpuMeter,
        [](const rapidxml::xml_node<>* element, const std::string& title, UIBuilder& builder) {
            return CpuMeter::Create(element, title, builder);
        },
        AttributeNames{}.Add(CommonComponentAttributeNames()).Add(ParameterAttributeNames()));
}

// The table is built on the first call, so code that registers rows during static initialization
// can use it whatever order the translation units are initialized in.
ElementTable& ElementTable::Instance()
{
    static ElementTable table;
    return table;
}

// The first registration of a name wins. A later one leaves the existing row as it is, is
// remembered in mRefused and returns false.
bool ElementTable::AddRow(const std::string& name, Row row)
{
    if (mRows.emplace(name, std::move(row)).second)
        return true;
    mRefused.insert(name);
    return false;
}

// Null means the element is unknown to the table; BuildComponentsNode then tries
// CreateUnknownComponent before it gives up.
const ElementTable::Row* ElementTable::Find(const std::string& name) const
{
    const auto found = mRows.find(name);
    return found != mRows.end() ? &found->second : nullptr;
}

SharedComponentTable& SharedComponentTable::Instance()
{
    static SharedComponentTable table;
    return table;
}

ActionTable& ActionTable::Instance()
{
    static ActionTable table;
    return table;
}

// ---- Construction -------------------------------------------------------------------------------

UIBuilder::UIBuilder(IPresetManager* presets, IMidiAssignmentManager* midi, SmartComponent* root, std::int32_t option)
    : mRoot(root), mPresetManager(presets), mMidiManager(midi)
{
    // The layout keys must exist in the constants before the first expression is evaluated.
    ResetMacros();
    mRecord.mBuilderOption = option;
    mRecord.mRootComponent = root;
    mRecord.mParamControllerGenerator = this;
    // The lambda and the generator pointer both refer to this builder, and copies of the record
    // carry them along. A copy must therefore not resolve parameters or create controllers once
    // the builder is destroyed.
    mRecord.mParamNameResolver = [this](const std::string& title, const std::string& text, bool& internal) {
        return GetParamIdFromText(title, text, internal);
    };
    mRecord.mStrictParamNames = (mOptions & 2u) != 0;
    // Checked at construction so that a MIDI manager with other dimensions stops the setup before
    // anything is built. A null manager skips the check.
    if (midi != nullptr && !midi->CheckMidiDimensions(16, 130))
        HARVEN_THROW_AT("MidiAssignmentConfig NbChannels/kNbControllersPerChannel not linked to values on VST3 side",
                        "Velmora::JuceVelmoraLib::DeclarativeUI::UIBuilder::UIBuilder");
    // The root is registered like a component, so descriptions can name it in connections and it
    // takes part in the passes over mNames.
    RegisterRootComponent(root);
}

// The shared components go first because ClearSharedComponents still needs mNames and the record
// to find the message manager. mLayouts holds plain pointers to objects owned by mActionObjects,
// so it is emptied before those are deleted. mStyles and mNames own nothing.
UIBuilder::~UIBuilder()
{
    ClearSharedComponents();
    mLayouts.clear();
    for (auto& entry : mRecord.mActionObjects)
        delete entry.second;
    mRecord.mActionObjects.clear();
    mStyles.clear();
    mNames.clear();
}

void UIBuilder::RegisterRootComponent(SmartComponent* root) { mNames[kViewComponentName] = root; }

void UIBuilder::SetBuildOptions(std::uint32_t options)
{
    // Keeps the two lowest bits: 7 becomes 3 and 5 becomes 1. The bit of value 2 turns on strict
    // parameter names, by the same test as in the constructor.
    mOptions = options & 3u;
    mRecord.mStrictParamNames = (mOptions & 2u) != 0;
    if (mRoot != nullptr)
        mRoot->SetBuildOptions(mOptions);
    // The loop reaches the components registered so far; null entries are skipped.
    for (auto& entry : mNames)
        if (entry.second != nullptr)
            entry.second->SetBuildOptions(mOptions);
}

// Returning null makes BuildComponentsNode throw "Node not existing" for the element.
SmartComponent* UIBuilder::CreateUnknownComponent(const rapidxml::xml_node<>*, const std::string&) { return nullptr; }

// Reads the text as a plain number and ignores the component title; the internal flag keeps the
// value the caller gave it. As std::stoi stops at the first character that doesn't belong to the
// number, "12abc" gives 12.
std::uint32_t UIBuilder::GetParamIdFromText(const std::string&, const std::string& text, bool&)
{
    // The exceptions are thrown again with fixed messages, because the text that std::stoi puts
    // into them differs between standard libraries and BuildUI writes it to the log.
    try {
        return static_cast<std::uint32_t>(std::stoi(text));
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("invalid stoi argument");
    } catch (const std::out_of_range&) {
        throw std::out_of_range("stoi argument out of range");
    }
}

bool UIBuilder::BuildLookAndFeelNode(const rapidxml::xml_node<>* element)
{
    return ALookAndFeel::Instance()->InitFromXML(element, mRecord);
}

SmartComponent* UIBuilder::GetSmartComponent(const std::string& name) const
{
    const auto found = mNames.find(name);
    return found != mNames.end() ? found->second : nullptr;
}

// Null has two meanings here: the name is absent, or it belongs to an action such as a connection,
// which takes a title but has no object.
ISmartComponentListener* UIBuilder::GetComponentListener(const std::string& name) const
{
    const auto found = mRecord.mActionObjects.find(name);
    return found != mRecord.mActionObjects.end() ? found->second : nullptr;
}

// ---- BuildUI ------------------------------------------------------------------------------------

void UIBuilder::AddSlotResourceFolders(const std::string& path, const std::string& instrumentName)
{
    // A slot's description lies three folders below the folder that holds the instruments: the
    // slot instrument's own resources are there, the rest in its installed product folder.
    const std::string instruments =
        PathTools::ParentFolder(PathTools::ParentFolder(PathTools::ParentFolder(path)));
    // For "/I/Foo/resources/ui.xml" the folder computed above is "/I", so the instrument's own
    // resources are looked for in "/I/" plus the instrument name plus "/resources".
    std::string product;
    const bool installed = Resources::GetProductFolder(instruments, product);
    CLog::Instance()->Log("gui", 2, "[BuildUI Slot] Canterel Product Folder : ", product);
    const std::string instrumentFolder = instruments + "/" + instrumentName + "/resources";
    // Both forms start beside the product folder. With a product folder "/P/Host", an installed
    // instrument is expected in "/P/", its code name and "/data/resources"; otherwise the name as
    // passed in is used, followed by "/resources".
    const std::string installedFolder =
        installed ? PathTools::ParentFolder(product) + "/" +
                        GetInstrumentCodeName(GetInstrumentIdFromDisplayName(instrumentName)) + "/data/resources"
                  : PathTools::ParentFolder(product) + "/" + instrumentName + "/resources";
    CLog::Instance()->Log("init", 2, "[BuildUI Slot] Canterel : instrument_resources_path : ", installedFolder);
    Resources::Instance()->AddNewResourcesPath(installedFolder);
    Resources::Instance()->AddNewResourcesPath(instrumentFolder);
}

// Returns true if the file could be read and every section reader reported success. A reader's
// false leaves the built components in place and only changes the result; an exception discards
// what this build added. A file that can't be opened returns false before the interface is
// touched.
bool UIBuilder::BuildUI(const std::string& path, const std::string& slotInstrumentName, bool addResourceFolders)
{
    CTiming timing("Velmora::JuceVelmoraLib::DeclarativeUI::UIBuilder::BuildUI", true);
    mDescriptionPath = path;
    if (!std::ifstream(path).is_open()) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "[XML] File not existing ", path);
        return false;
    }
    CLog::Instance()->Log("gui", 2, "[XML] Parse file ", path);
    // Without a slot instrument the description's own folder becomes a resource folder; with one,
    // AddSlotResourceFolders chooses the folders. If addResourceFolders is false the resource
    // paths stay as they are.
    if (addResourceFolders && slotInstrumentName.empty()) {
        std::string folder = ParentFolder(path);
        std::replace(folder.begin(), folder.end(), '\\', '/');
        // A file directly below the file system root, such as "/ui.xml", would otherwise give an
        // empty folder name.
        if (path.front() == '/' && folder.empty())
            folder = "/";
        Resources::Instance()->AddNewResourcesPath(folder);
    } else if (addResourceFolders) {
        AddSlotResourceFolders(path, slotInstrumentName);
    }

    // State before the build, needed for the rollback: the number of children of the root and the
    // names already in use. Whatever is not in these snapshots was added by this build.
    const std::size_t rootChildren = mRoot->GetNbSmartChildren();
    const std::map<std::string, SmartComponent*> namesBefore = mNames;
    const std::map<std::string, ISmartComponentListener*> actionsBefore = mRecord.mActionObjects;
    // Stack of the description files being read, outermost first. BuildComponentsNode uses it to
    // refuse a file that includes itself, directly or through others.
    mOpenFiles.assign(1, path);
    bool ok = false;
    try {
        // The document and its text end with the try block, so the handlers below and the code
        // after them must not follow any XML node pointer.
        rapidxml::xml_document<> document;
        std::string buffer;
        rapidxml::xml_node<>* root = nullptr;
        try {
            root = LoadDescriptionFile(path, document, buffer);
        } catch (const std::exception& error) {
            // This is rapidxml's own message for a malformed tag. It gets an additional log entry
            // with a hint, then goes on to the outer handler, which does the rollback.
            if (std::string(error.what()) == "expected element name") {
                CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION,
                                      " Error parsing the XML document, you might have too many closing brackets ",
                                      path);
                throw std::runtime_error(error.what());
            }
            throw;
        }
        if (root == nullptr) {
            CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, " Error on opening XML document ", path);
            RequireNode(nullptr, __FILE__, __LINE__, kElementRootNode);
        }
        // The order matters: resolutions evaluate expressions with the constants and need the size
        // parameter that the constants section may set, and components need constants, styles and
        // tooltip sets. Results are kept instead of tested at once, so one failing section doesn't
        // hide the messages of the next.
        const bool r1 = BuildLookAndFeelNode(root->first_node(kElementLookAndFeel.c_str()));
        const bool r2 = BuildConstantsAndMacrosNode(root->first_node(kElementConstants.c_str()), true);
        const bool r3 = BuildResolutionsNode(root->first_node(kElementResolutions.c_str()));
        const bool r4 = BuildPredefinedStylesNode(root->first_node(kElementPredefinedStyles.c_str()));
        const bool r5 = BuildSharedComponentsNode(root->first_node(kElementSharedComponents.c_str()));
        bool r6 = true;
        {
            CTiming components("BuildComponentsNode", true);
            const rapidxml::xml_node<>* node = root->first_node(kElementComponents.c_str());
            RequireNode(node, __FILE__, __LINE__, kElementComponents);
            // The attributes of the components element itself go to the root. This comes before
            // its children, and before the next lines read the root's size.
            SmartComponent::GetSmartComponentAttribute(node, mRoot, mRecord);
            // A description without resolutions has a single nameless entry, made by
            // BuildResolutionsNode. It takes the root's size, so that FitResolution has real
            // dimensions to work with.
            if (!mRecord.mResolutions.empty() && mRecord.mResolutions.front().name.empty()) {
                mRecord.mResolutions.front().width = mRoot->getWidth();
                mRecord.mResolutions.front().height = mRoot->getHeight();
            }
            r6 = BuildComponentsNode(node, mRoot, 0);
        }
        // Actions refer to components by name, so they are read after the whole component tree
        // exists. The section is optional.
        const rapidxml::xml_node<>* actions = root->first_node(kElementActions.c_str());
        const bool r7 = actions != nullptr ? BuildActionsNode(actions) : true;
        // Waits until now because the parent named for the message manager may be any component of
        // the tree.
        PlaceMessageManager();
        {
            CTiming init("InitAfterAllGUILoaded", true);
            // Runs over all the registered components before the action objects are told, so
            // onAllGUILoaded can count on components that finished this step.
            for (auto& entry : mNames)
                entry.second->InitAfterAllGUILoaded(mRoot);
            // Connections have a title but no object and leave a null entry in this map.
            for (auto& entry : mRecord.mActionObjects)
                if (entry.second != nullptr)
                    entry.second->onAllGUILoaded();
        }
        {
            CTiming init("InitAsynchronouslyAtTheEnd (not asynchronous for now)", true);
            for (auto& entry : mNames)
                entry.second->InitAsynchronouslyAtTheEnd();
        }
        CLog::Instance()->Log("timing", 2, "[Images] Loading time : ",
                              VelmoraImageManager::Instance()->GetTotalLoadingTime(), " ms.");
        CLog::Instance()->Log("timing", 2, "[XML] Parse file OK. (", mNames.size(), " Components)");
        ok = r1 && r2 && r3 && r4 && r5 && r6 && r7;
    } catch (const std::exception& error) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "[XML] Error on parse file ", path, " : ", error.what());
        // Components are removed first, then the action objects this build added. Earlier objects
        // can't have been replaced under their name, since EnterActionObject refuses duplicates,
        // so restoring the old map is enough for them.
        DiscardBuild(rootChildren, namesBefore);
        for (auto& entry : mRecord.mActionObjects)
            if (actionsBefore.count(entry.first) == 0)
                delete entry.second;
        mRecord.mActionObjects = actionsBefore;
        // Must follow the restoring of mActionObjects, which it uses as the list of objects that
        // still exist.
        ForgetDiscardedLayouts();
        ok = false;
    } catch (...) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "[XML] Error on parse file ", path);
        DiscardBuild(rootChildren, namesBefore);
        ok = false;
    }
    // Included documents are kept up to this point because the styles point to their nodes, and
    // rapidxml nodes in turn point into the text they were parsed from.
    mOpenFiles.clear();
    mIncludedDocuments.clear();
    mIncludedBuffers.clear();
    // Styles pointed into documents that are gone now.
    mStyles.clear();
    mRecord.mPredefinedStyles.clear();
    return ok;
}

// Drops from mLayouts the pointers whose object is no longer in mActionObjects. mLayouts owns
// nothing, so nothing is deleted here.
void UIBuilder::ForgetDiscardedLayouts()
{
    std::set<const ISmartComponentListener*> kept;
    for (const auto& entry : mRecord.mActionObjects)
        kept.insert(entry.second);
    mLayouts.erase(std::remove_if(mLayouts.begin(), mLayouts.end(),
                                  [&](Layout* layout) { return kept.count(layout) == 0; }),
                   mLayouts.end());
}

// Takes back the components of a failed build: cuts the connections that lead to them, restores
// the old names, then deletes the children added to the root. Both arguments are the snapshots
// BuildUI took before it started.
void UIBuilder::DiscardBuild(std::size_t rootChildren, const std::map<std::string, SmartComponent*>& names)
{
    // The components this build made: every name it registered.
    std::set<const Slots*> doomed;
    for (const auto& entry : mNames)
        if (names.count(entry.first) == 0)
            doomed.insert(entry.second);
    // Connections from the components that stay to slots of the ones that go end first, so no
    // signal can reach a destroyed component.
    for (const auto& entry : names) {
        SmartComponent* survivor = entry.second;
        if (survivor == nullptr)
            continue;
        // The third element of a key is the receiving slot object. It is compared by address with
        // the components about to go.
        for (const ConnectionKey& key : survivor->GetConnectionKeys())
            if (doomed.count(std::get<2>(key)) != 0)
                DisconnectFromSource(survivor, key);
    }
    mNames = names;
    // New children stand at the end of the root's list, so removing from the back leaves the
    // earlier ones alone. With 3 children before and 5 now, the last two go. The unique_ptr
    // deletes each one after it has left the JUCE parent as well.
    while (mRoot->GetNbSmartChildren() > rootChildren) {
        std::unique_ptr<SmartComponent> removed(mRoot->RemoveLastSmartChild());
        mRoot->removeChildComponent(removed.get());
    }
}

// ---- Constants, resolutions, styles ----------------------------------------------------------------

void UIBuilder::ResetMacros()
{
    // Gives every layout key the same starting value, so a value left by one component isn't seen
    // while the next one is read.
    for (const std::string* macro : kMacros)
        mRecord.mNumericConstants[*macro] = -1;
}

// Reads constants into the record in document order. The main file passes true for resetMacros;
// included files pass false and add their constants to those already read, where they stay for the
// rest of the build. A missing section counts as success.
bool UIBuilder::BuildConstantsAndMacrosNode(const rapidxml::xml_node<>* element, bool resetMacros)
{
    CTiming timing("Velmora::JuceVelmoraLib::DeclarativeUI::UIBuilder::BuildConstantsAndMacrosNode", true);
    if (resetMacros)
        ResetMacros();
    if (element == nullptr)
        return true;
    for (const rapidxml::xml_node<>* child = element->first_node(); child != nullptr; child = child->next_sibling()) {
        // Names become variables in expressions, where a leading digit or minus sign would read as
        // part of a number or as an operator.
        const std::string name = Text(Required(child, kAttrName));
        if (name.empty() || name[0] == '-' || std::isdigit(static_cast<unsigned char>(name[0])) != 0)
            HARVEN_THROW("Constants can't begin with a '-' or a number: " + name);
        const std::string kind = child->name();
        if (kind == kElementDouble) {
            const rapidxml::xml_attribute<>* value = Required(child, kAttrValue);
            // A name that clashes with an existing constant is an error, not a redefinition.
            // Numeric and string constants are checked against their own table.
            if (IsSubOrExtraString(name, mRecord.mNumericConstants))
                HARVEN_THROW("Constants already existing in map (substring or extrastring) : " + name);
            mRecord.mNumericConstants[name] = NumberText::ReadLeading(value->value());
        } else if (kind == kElementString) {
            if (IsSubOrExtraString(name, mRecord.mStringConstants))
                HARVEN_THROW("Constants already existing in map (substring or extrastring) : " + name);
            const rapidxml::xml_attribute<>* value = child->first_attribute(kAttrValue.c_str());
            if (name == kConstantSkin) {
                // A skin given in the description wins; without a value attribute it comes from
                // the current item of the bound parameter. The image manager is told here, before
                // the components are built.
                if (value != nullptr) {
                    mRecord.mSkinName = Text(value);
                } else {
                    const ParametersAttribute param = GetParametersAttribute(child, name, mRecord);
                    mRecord.mSkinName = CurrentItemName(*MakeController(*this, param.mParamId));
                }
                VelmoraImageManager::Instance()->SetSkin(mRecord.mSkinName);
                CLog::Instance()->Log("gui", 2, "[XML] Set Current skin to ", mRecord.mSkinName);
            } else if (name == kConstantSize) {
                // The size comes from a parameter, with no fixed value as for the skin. Keeping
                // the id makes BuildResolutionsNode compare the resolution list with this
                // parameter.
                const ParametersAttribute param = GetParametersAttribute(child, name, mRecord);
                mRecord.mSizeParamId = param.mParamId;
                mRecord.mSizeName = CurrentItemName(*MakeController(*this, param.mParamId));
            } else {
                xml_tools::RequireAttribute(value, __FILE__, __LINE__, kAttrValue);
                mRecord.mStringConstants[name] = Text(value);
            }
        } else {
            // An unknown kind ends the section: constants read before it stay, those after it are
            // not read, and BuildUI carries on but finally returns false.
            CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "[XML] Constants Node not existing ", kind,
                                  " title = ", name);
            return false;
        }
    }
    return true;
}

// Fills the resolution list anew and, if a size parameter is known, requires its items to match
// the list.
bool UIBuilder::BuildResolutionsNode(const rapidxml::xml_node<>* element)
{
    mRecord.mResolutions.clear();
    if (element == nullptr) {
        // The nameless entry keeps the list from being empty; BuildUI gives it the root's size
        // once that is known.
        mRecord.mResolutions.push_back({});
        return true;
    }
    for (const rapidxml::xml_node<>* child = element->first_node(); child != nullptr; child = child->next_sibling()) {
        Resolution resolution;
        resolution.name = Text(Required(child, kAttrName));
        const rapidxml::xml_attribute<>* path = child->first_attribute(kAttrPath.c_str());
        // Without a path attribute the name doubles as the image path.
        resolution.path = path != nullptr ? Text(path) : resolution.name;
        // Width and height are expressions over the constants: with a constant W of 800, "W*2"
        // gives 1600.
        resolution.width =
            CheckedInt32(ArithmeticExpression::evaluate(Required(child, kAttrW)->value(), mRecord.mNumericConstants),
                         "w of resolution " + resolution.name);
        resolution.height =
            CheckedInt32(ArithmeticExpression::evaluate(Required(child, kAttrH)->value(), mRecord.mNumericConstants),
                         "h of resolution " + resolution.name);
        mRecord.mResolutions.push_back(resolution);
    }
    if (mRecord.mSizeParamId == -1)
        return true;
    const std::unique_ptr<IParameterController> controller = MakeController(*this, mRecord.mSizeParamId);
    const std::vector<std::string> items = controller->GetItemNames();
    // The last entry is the starting size for images; SetResolution uses the same entry as the
    // reference for its ratio.
    if (!mRecord.mResolutions.empty())
        VelmoraImageManager::Instance()->SetSize(mRecord.mResolutions.back().path);
    // Items and resolutions must agree in number, name and order, because SetResolution and
    // FitResolution use a position in this list as the parameter's item index.
    if (items.size() != mRecord.mResolutions.size())
        HARVEN_THROW("The resolutions node doesn't match the size parameter: The number of resolutions is not the same.");
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] != mRecord.mResolutions[i].name)
            HARVEN_THROW("The resolutions node doesn't match the size parameter: Got \"" + items[i] + "\" in param, \"" +
                         mRecord.mResolutions[i].name + "\" in resolution node.");
    return true;
}

// May run several times in one build, as included files can bring styles of their own. Titles are
// collected in mStyles and the record gets a fresh copy of the whole map at the end.
bool UIBuilder::BuildPredefinedStylesNode(const rapidxml::xml_node<>* element)
{
    if (element == nullptr)
        return true;
    for (rapidxml::xml_node<>* child = element->first_node(); child != nullptr; child = child->next_sibling()) {
        if (child->name() != kElementPredefinedStyle)
            HARVEN_THROW(std::string("predefined-styles\t- Node not existing\t") + child->name());
        AddPredefinedStyle(child);
    }
    mRecord.mPredefinedStyles = mStyles;
    return true;
}

void UIBuilder::AddPredefinedStyle(rapidxml::xml_node<>* element)
{
    const std::string title = Text(Required(element, kAttrTitle));
    // Titles are unique across the main file, the shared components section and the included
    // files; a second use throws.
    if (mStyles.count(title) != 0)
        HARVEN_THROW("Style\t" + title + " already found\tin predefined styles");
    // Stores a pointer to the node, not a copy, so the document must outlive the style map.
    mStyles[title] = element;
}

void UIBuilder::ClearSharedComponents()
{
    // Names that refer to the message manager are erased while its pointer is still known. Once
    // the set behind it is released, they would point to a destroyed component.
    for (auto entry = mNames.begin(); entry != mNames.end();)
        entry = entry->second != nullptr && entry->second == mRecord.mMessageManager ? mNames.erase(entry) : std::next(entry);
    mRecord.mParamTooltipManager = nullptr;
    mTextTooltipSet.reset();
    mRecord.mMessageManager = nullptr;
    mMessageSet.reset();
    mRecord.mModulationCache = nullptr;
    mOtherSets.clear();
    mMessageManagerParent.clear();
}

// Starts by dropping the sets of an earlier build, even if the new description has no such
// section. Each remaining child is then made by a factory from the table and stored by kind.
bool UIBuilder::BuildSharedComponentsNode(const rapidxml::xml_node<>* element)
{
    ClearSharedComponents();
    if (element == nullptr)
        return true;
    // Predefined styles may stand here too.
    for (rapidxml::xml_node<>* child = element->first_node(kElementPredefinedStyle.c_str()); child != nullptr;
         child = child->next_sibling(kElementPredefinedStyle.c_str()))
        AddPredefinedStyle(child);
    mRecord.mPredefinedStyles = mStyles;
    for (rapidxml::xml_node<>* child = element->first_node(); child != nullptr; child = child->next_sibling()) {
        const std::string kind = child->name();
        if (kind == kElementPredefinedStyle)
            continue;
        if (kind == kElementDebugToolbar) {
            mRecord.mDebugToolbar = true;
            continue;
        }
        const SharedComponentTable::Factory* create = SharedComponentTable::Instance().Find(kind);
        if (create == nullptr)
            HARVEN_THROW("sharedcomponent - Node not existing " + kind);
        // The two kinds depend on their order: a message manager after a text tooltip throws,
        // while a text tooltip after a message manager takes over the tooltips further below.
        if (kind == kElementMessageManager && mTextTooltipSet != nullptr)
            HARVEN_THROW("Can't have both \"text_tooltip\" and \"messagemanager\".");
        std::unique_ptr<SharedComponentSet> set((*create)(child, *this));
        if (kind == kElementMessageManager) {
            mRecord.mParamTooltipManager = nullptr;
            mMessageSet = std::move(set);
            mRecord.mMessageManager = mMessageSet->GetMessageManager();
            mRecord.mParamTooltipManager = mMessageSet->GetParamTooltipManager();
            const rapidxml::xml_attribute<>* parent = child->first_attribute(kAttrParent.c_str());
            mMessageManagerParent = parent != nullptr ? Text(parent) : std::string();
            SmartComponent* manager = mRecord.mMessageManager;
            // Without a parent attribute the manager goes straight onto the root; -1 is JUCE's
            // value for in front of the children present so far. With one, the named parent
            // doesn't exist yet, so PlaceMessageManager does this later.
            if (manager != nullptr && mMessageManagerParent.empty()) {
                mRoot->addAndMakeVisible(manager, -1);
                mNames.emplace(manager->getName().toStdString(), manager);
            }
        } else if (kind == kElementTextTooltip) {
            // The message manager stays for its other work but gives up text tooltips.
            // BuildComponentsNode likewise asks mTextTooltipSet first.
            if (mMessageSet != nullptr)
                mMessageSet->DropTextTooltips();
            mTextTooltipSet = std::move(set);
        } else {
            mOtherSets[kind] = std::move(set);
        }
    }
    return true;
}

// Finishes what BuildSharedComponentsNode began: attaches the manager to its named parent, if
// there is one, and gives it the update that ordinary components get after their children. A
// parent name that matches no component throws and so discards the build.
void UIBuilder::PlaceMessageManager()
{
    SmartComponent* manager = mRecord.mMessageManager;
    if (manager == nullptr)
        return;
    if (!mMessageManagerParent.empty()) {
        SmartComponent* parent = GetSmartComponent(mMessageManagerParent);
        if (parent == nullptr)
            HARVEN_THROW("Couldn't find component " + mMessageManagerParent + " (parent of messagemanager)");
        parent->addAndMakeVisible(manager, -1);
        mNames.emplace(manager->getName().toStdString(), manager);
    }
    manager->UpdateAfterChildrenLoading();
}

// ---- Components ---------------------------------------------------------------------------------

bool UIBuilder::BuildComponentsNode(const rapidxml::xml_node<>* node, SmartComponent* parent, int depth)
{
    // Walks the children of a node depth first, creating and registering each component before its
    // own children are built. The names in this set may stand among the children but are no
    // components, so the walk passes over them.
    static const std::set<std::string> kNotElements{kElementGraphics, kElementMultipleParams, kElementSubmenu,
                                                    kElementInputSubmenu, kElementOutputSubmenu};
    const std::string indent(static_cast<std::size_t>(depth) * 4, ' ');
    int index = -1;
    for (const rapidxml::xml_node<>* child = node->first_node(); child != nullptr; child = child->next_sibling()) {
        // Counts the skipped elements too, so the logged index is the element's position in the
        // file.
        ++index;
        const std::string element = child->name();
        if (kNotElements.count(element) != 0)
            continue;
        if (element == kElementArray) {
            // An array makes no component of its own. Its copies are built into the same parent at
            // the same depth, and it needs no title.
            BuildArrayNode(child, parent, depth);
            continue;
        }
        const std::string title = ReplaceConstants(Text(Required(child, kAttrTitle)), mRecord.mStringConstants);
        CLog::Instance()->Log("gui", 2, "[XML] ", indent, "(", depth, ") Add node ", index, ":", element,
                              ", attribute = ", title);

        std::unique_ptr<SmartComponent> component;
        const rapidxml::xml_node<>* description = child;
        bool buildChildren = true;
        rapidxml::xml_node<>* includedActions = nullptr;
        // When checking reads: the component's own lookups while it is built, attributes and all.
        std::optional<AttributeReadCheck> check;
        // An included file adds its constants and styles to the common ones, so they must be read
        // before its components. Its actions are put aside until those components exist.
        if (element == kElementXmlFileComponent) {
            const std::string fileName = Text(Required(child, kAttrFilename));
            std::string folder;
            const bool found = Resources::Instance()->FindFile(fileName, folder, true);
            const std::string path = found ? folder + fileName : std::string();
            CLog::Instance()->Log("gui", 1, "Read xmlfilecomponent ", path);
            if (!found)
                HARVEN_THROW("File not found " + fileName);
            // Compares with the files still open, not with those already finished, so this check
            // lets one file be included twice side by side.
            if (std::find(mOpenFiles.begin(), mOpenFiles.end(), path) != mOpenFiles.end())
                HARVEN_THROW_AT("Description file " + path + " includes itself", kComponentsLocation);
            // Held through pointers so that the document and text keep their address when a nested
            // include makes these vectors grow.
            mIncludedDocuments.push_back(std::make_unique<rapidxml::xml_document<>>());
            mIncludedBuffers.push_back(std::make_unique<std::string>());
            rapidxml::xml_node<>* root = LoadDescriptionFile(path, *mIncludedDocuments.back(), *mIncludedBuffers.back());
            RequireNode(root, __FILE__, __LINE__, "rootnode in file " + path);
            if (const rapidxml::xml_node<>* constants = root->first_node(kElementConstants.c_str()))
                BuildConstantsAndMacrosNode(constants, false);
            if (const rapidxml::xml_node<>* styles = root->first_node(kElementPredefinedStyles.c_str()))
                BuildPredefinedStylesNode(styles);
            const rapidxml::xml_node<>* content = root->first_node(kElementComponents.c_str());
            RequireNode(content, __FILE__, __LINE__, kElementComponents);
            includedActions = root->first_node(kElementActions.c_str());
            mOpenFiles.push_back(path);
            // With no attributes on its components element, the file's children go directly into
            // the current parent and no wrapper is made. With attributes, a SmartComponent named
            // by the include's title takes them, and the children are built below it.
            if (content->first_attribute() == nullptr) {
                BuildComponentsNode(content, parent, depth);
            } else {
                component = std::make_unique<SmartComponent>(title);
                description = content;
            }
        } else if (const ElementTable::Row* row = ElementTable::Instance().Find(element)) {
            if (AttributeReadCheck::IsOn() && row->attributes.IsDeclared())
                check.emplace(child, row->attributes);
            component.reset(row->create(child, title, parent, *this));
            // Some elements handle their children themselves; for those the row switches off the
            // descent further down.
            buildChildren = row->buildChildren;
        } else {
            component.reset(CreateUnknownComponent(child, title));
            if (component == nullptr)
                HARVEN_THROW_AT("[XML] " + indent + "(" + std::to_string(depth) + ") Node not existing " + element +
                                    " title = " + title,
                                kComponentsLocation);
        }

        // Stays null for a file merged into its parent, which has nothing to place or register.
        if (component != nullptr) {
            SmartComponent* k = component.get();
            const std::string name = k->getName().toStdString();
            // The component's own name is the key, not the title read above. The test comes before
            // it is added to the parent, so a duplicate is deleted with nothing to undo.
            if (mNames.count(name) != 0)
                HARVEN_THROW_AT("Component " + name + " already found.", kComponentsLocation);
            parent->addAndMakeVisible(k);
            k->InheritOpenGLContext();
            ResetMacros();
            try {
                SmartComponent::GetSmartComponentAttribute(description, k, mRecord);
            } catch (...) {
                // The component is still owned by the unique_ptr here and is deleted as the
                // exception leaves, so the parent must let go of it first.
                parent->removeChildComponent(k);
                throw;
            }
            // Ownership passes to the parent once the attributes were read without error. From
            // here on the component belongs to the tree, and a later failure is handled by
            // DiscardBuild.
            parent->AddSmartChild(component.release());
            SmartComponent* f = parent->FindSmartChild(name, false);
            mNames[name] = f;
            if (!f->GetTooltip().empty()) {
                if (mTextTooltipSet != nullptr)
                    mTextTooltipSet->RecordTextTooltip(f);
                else if (mMessageSet != nullptr)
                    mMessageSet->RecordTextTooltip(f);
            }
            if (buildChildren)
                BuildComponentsNode(description, f, depth + 1);
            // Called after the recursion returns, so children have had their update before their
            // parent.
            f->UpdateAfterChildrenLoading();
        }
        if (element == kElementXmlFileComponent) {
            // The file's own components exist now, as do those built earlier in the outer file.
            // Names that come later in the outer file can't be connected from here.
            if (includedActions != nullptr)
                BuildActionsNode(includedActions);
            // Matches the push made for this include. After an exception the stack isn't unwound
            // step by step; BuildUI clears it.
            mOpenFiles.pop_back();
        }
    }
    return true;
}

// Repeats the components of an array once per alias map: the aliases of a copy are put among the
// constants, then its components are built like ordinary children of the parent.
bool UIBuilder::BuildArrayNode(const rapidxml::xml_node<>* arrayNode, SmartComponent* parent, int depth)
{
    const rapidxml::xml_attribute<>* title = arrayNode->first_attribute(kAttrTitle.c_str());
    CTiming timing("Build Array " + (title != nullptr ? Text(title) : std::string()) + " - parent : " +
                       parent->getName().toStdString(),
                   true);
    for (const AliasCopy& copy : ReplaceNodeGetListOfAliasMap(arrayNode, mRecord)) {
        OverrideConstants(copy.first, mRecord.mStringConstants);
        for (const auto& [alias, value] : copy.first) {
            const char* end = nullptr;
            const double number = NumberText::ReadLeading(value.c_str(), &end);
            // An alias also becomes a numeric constant if its text is a number from first to last
            // character: "12" can be used in expressions, while a text on which reading stops
            // early serves for substitution alone.
            if (!value.empty() && end == value.c_str() + value.size())
                mRecord.mNumericConstants[alias] = number;
        }
        const rapidxml::xml_node<>* components = copy.second->first_node(kElementComponents.c_str());
        RequireNode(components, __FILE__, __LINE__, kElementComponents);
        BuildComponentsNode(components, parent, depth);
    }
    return true;
}

// Resolves an attribute that names a component, after constant substitution. When not required, a
// missing attribute gives null; a name that is present but unknown throws in both cases.
SmartComponent* UIBuilder::GetComponentFromAttribute(const rapidxml::xml_attribute<>* attribute,
                                                     const std::string& attributeName, const std::string& nodeText,
                                                     bool required) const
{
    if (attribute == nullptr) {
        if (required)
            xml_tools::RequireAttribute(nullptr, __FILE__, __LINE__, attributeName);
        return nullptr;
    }
    const std::string name = ReplaceConstants(Text(attribute), mRecord.mStringConstants);
    SmartComponent* component = GetSmartComponent(name);
    if (component == nullptr)
        HARVEN_THROW("Widget (" + name + ") not found on node " + nodeText);
    return component;
}

// ---- Actions ------------------------------------------------------------------------------------

bool UIBuilder::BuildActionsNode(const rapidxml::xml_node<>* element)
{
    // Creates the objects of an actions section and makes its connections in document order. An
    // object must therefore stand before the connection that names it.
    bool result = true;
    for (const rapidxml::xml_node<>* child = element->first_node(); child != nullptr; child = child->next_sibling()) {
        const std::string kind = child->name();
        if (kind == kElementArray) {
            BuildActionsArrayNode(child);
            continue;
        }
        const std::string title = ReplaceConstants(Text(Required(child, kAttrTitle)), mRecord.mStringConstants);
        CLog::Instance()->Log("gui", 2, "[XML] Add actions ", kind, " (", title, ")");
        ISmartComponentListener* object = nullptr;
        Layout* layout = nullptr;
        // The table is asked first, so a registered kind takes precedence over a built-in one of
        // the same name.
        if (const ActionTable::Factory* create = ActionTable::Instance().Find(kind)) {
            object = (*create)(child, title, *this);
        } else if (kind == kElementViewLinked) {
            object = ViewLinked::Create(child, title, mPresetManager, *this);
        } else if (kind == kElementMouseDispatcher) {
            object = MouseDispatcher::Create(child, title, *this);
        } else if (kind == kElementSignalDispatcher) {
            object = SignalDispatcher::Create(child, title, *this);
        } else if (kind == kElementLinkedCompParamDispatcher) {
            object = LinkedComponentParamDispatcher::Create(child, title, *this);
        } else if (kind == kElementDataDispatcher) {
            object = DataDispatcher::Create(child, title, *this);
        } else if (kind == kElementDiscreteParamConverter) {
            object = DiscreteParamConverter::Create(child, title, *this);
        } else if (kind == kElementParamCopier) {
            object = ParamCopier::Create(child, title, *this);
        } else if (kind == kElementConnect) {
            // The call stands on the left of && so that the connection is made even if an earlier
            // element already failed.
            result = BuildConnectNode(child) && result;
        } else if (kind == kElementMultiConnect) {
            result = BuildMultiConnectNode(child) && result;
        } else if (kind == kElementLayout) {
            // Layouts are noted twice: as action objects, which are owned, and in mLayouts as a
            // plain pointer.
            object = layout = Layout::Create(child, title, mRecord);
        } else if (kind == kElementAnimatedLayout) {
            object = layout = AnimatedLayout::Create(child, title, mRecord);
        } else if (kind == kElementFunctionGenerator) {
            object = FunctionGenerator::Create(child, title, *this);
        } else if (kind == kElementMsComponentAnimator) {
            object = MultipleStepComponentAnimator::Create(child, title, *this);
        } else if (kind == kElementComponentAnimator) {
            object = layout = ComponentAnimator::Create(child, title, mRecord);
        } else {
            // An unknown kind is logged and makes the result false, but the elements after it are
            // still read.
            CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "[XML] Actions - Node not existing ", kind);
            result = false;
        }
        // Connections come here with a null object. That reserves their title, which must
        // therefore be as unique as that of any other action.
        EnterActionObject(title, object);
        // Follows EnterActionObject, which deletes the object when the title is taken; this way
        // mLayouts doesn't receive a deleted layout.
        if (layout != nullptr)
            mLayouts.push_back(layout);
    }
    return result;
}

void UIBuilder::EnterActionObject(const std::string& title, ISmartComponentListener* object)
{
    // Takes ownership at once, so both exceptions below delete the object. Titles must differ from
    // component names too, since FindSource and FindDestination search components first and would
    // hide the action.
    std::unique_ptr<ISmartComponentListener> owned(object);
    if (mNames.count(title) != 0)
        HARVEN_THROW("Name already used for component " + title + ".");
    if (mRecord.mActionObjects.count(title) != 0)
        HARVEN_THROW("ComponentListener " + title + " already found.");
    mRecord.mActionObjects[title] = owned.release();
}

bool UIBuilder::BuildActionsArrayNode(const rapidxml::xml_node<>* arrayNode)
{
    // Same scheme as BuildArrayNode, except that the aliases go into the string constants alone.
    for (const AliasCopy& copy : ReplaceNodeGetListOfAliasMap(arrayNode, mRecord)) {
        OverrideConstants(copy.first, mRecord.mStringConstants);
        const rapidxml::xml_node<>* actions = copy.second->first_node(kElementActions.c_str());
        RequireNode(actions, __FILE__, __LINE__, kElementActions);
        BuildActionsNode(actions);
    }
    return true;
}

// A component is preferred to an action object. The result is null if the name is unknown, has no
// object, or belongs to an object that sends no signals.
Signals* UIBuilder::FindSource(const std::string& name) const
{
    if (SmartComponent* component = GetSmartComponent(name))
        return component;
    return dynamic_cast<Signals*>(GetComponentListener(name));
}

// Counterpart of FindSource for the receiving end: null also stands for an action object without
// slots.
Slots* UIBuilder::FindDestination(const std::string& name) const
{
    if (SmartComponent* component = GetSmartComponent(name))
        return component;
    return dynamic_cast<Slots*>(GetComponentListener(name));
}

// Connects one signal to one slot, or to many when dest is "*" or subname is set. Source, signal,
// slot and dest all go through constant substitution first, so array aliases can be used in them.
bool UIBuilder::BuildConnectNode(const rapidxml::xml_node<>* element)
{
    const auto resolved = [&](const std::string& name) {
        return ReplaceConstants(Text(Required(element, name)), mRecord.mStringConstants);
    };
    const std::string src = resolved(kAttrSrc);
    Signals* source = FindSource(src);
    if (source == nullptr)
        HARVEN_THROW("Connector src (" + src + ") not found on component or listener");
    const std::string signal = resolved(kAttrSignal);
    const std::string slot = resolved(kAttrSlot);
    const std::string dest = resolved(kAttrDest);
    const rapidxml::xml_attribute<>* subname = element->first_attribute(kAttrSubname.c_str());
    // Any number from 1 up switches on matching by part of the name. Text that isn't a number
    // counts as 0 and leaves it off.
    const bool matching = subname != nullptr && std::atoi(subname->value()) >= 1;
    const auto failure = [&](const std::string& target) {
        return "Cannot connect signal " + signal + " from component  (" + src + ") to slot " + slot +
               " for component (" + target + ")";
    };
    // With matching on, dest "knob" reaches "knob1" and "bigknob"; "*" reaches all names, the root
    // included. A component picked this way must accept the connection or the build throws.
    if (dest == "*" || matching) {
        for (const auto& [name, component] : mNames) {
            if (dest != "*" && name.find(dest) == std::string::npos)
                continue;
            if (!SignalConnector(source, component).Connect(signal, slot))
                HARVEN_THROW(failure(name));
        }
        for (const auto& [name, object] : mRecord.mActionObjects) {
            auto* slots = dynamic_cast<Slots*>(object);
            // Action objects are more loosely treated than components: one that has no such slot
            // is passed over without an error.
            if (slots == nullptr || !slots->HasSlot(slot))
                continue;
            if (dest != "*" && name.find(dest) == std::string::npos)
                continue;
            SignalConnector(source, slots).Connect(signal, slot);
        }
        return true;
    }
    Slots* destination = FindDestination(dest);
    if (destination == nullptr)
        HARVEN_THROW("Component dest (" + dest + ") not found on component or listener");
    if (!SignalConnector(source, destination).Connect(signal, slot))
        HARVEN_THROW(failure(dest));
    return true;
}

// Connects every listed source to every listed destination with the same signal and slot: 2
// sources and 3 destinations make 6 connections. An unknown name or a refused connection throws.
bool UIBuilder::BuildMultiConnectNode(const rapidxml::xml_node<>* element)
{
    const std::string signal = ReplaceConstants(Text(Required(element, kAttrSignal)), mRecord.mStringConstants);
    const std::string slot = ReplaceConstants(Text(Required(element, kAttrSlot)), mRecord.mStringConstants);
    std::vector<std::string> sources, destinations;
    for (const rapidxml::xml_node<>* child = element->first_node(); child != nullptr; child = child->next_sibling()) {
        const std::string kind = child->name();
        const rapidxml::xml_attribute<>* name = child->first_attribute(kAttrName.c_str());
        if ((kind != kElementSource && kind != kElementDestination) || name == nullptr)
            HARVEN_THROW("[multi_connect] Unknown node " + kind + ", or missing name attribute");
        (kind == kElementSource ? sources : destinations).push_back(ReplaceConstants(Text(name), mRecord.mStringConstants));
    }
    // Checked after the whole list is read, since sources and destinations may stand in any order.
    if (sources.empty() || destinations.empty())
        HARVEN_THROW("[multi_connect] Missing sources or destinations");
    for (const std::string& src : sources) {
        for (const std::string& dest : destinations) {
            Signals* source = FindSource(src);
            if (source == nullptr)
                HARVEN_THROW("[multi_connect] Connector src (" + src + ") not found on component or listener");
            Slots* destination = FindDestination(dest);
            if (destination == nullptr)
                HARVEN_THROW("[multi_connect] Component dest (" + dest + ") not found on component or listener");
            if (!SignalConnector(source, destination).Connect(signal, slot))
                HARVEN_THROW("[multi_connect] Cannot connect signal " + signal + " from component  (" + src +
                             ") to slot " + slot + " for component (" + dest + ")");
        }
    }
    return true;
}

// ---- Resolutions --------------------------------------------------------------------------------

UIBuilder::ScreenArea UIBuilder::GetScreenArea() const
{
    // Without a display (headless) a fixed full-HD area stands in for the screen.
    ScreenArea area{{0, 0, kHeadlessWidth, kHeadlessHeight}, 0, 1.0};
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display* display = nullptr;
    // A root inside a parent uses the display it is shown on; otherwise, or if none is found
    // there, the primary display is taken.
    if (mRoot != nullptr && mRoot->getParentComponent() != nullptr)
        display = displays.getDisplayForRect(mRoot->getScreenBounds());
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    // An empty user area keeps the fixed values set above. The scale is forced to be positive
    // because callers divide by it.
    if (display != nullptr && !display->userArea.isEmpty()) {
        area.userArea = display->userArea;
        area.frameHeight = display->safeAreaInsets.getTopAndBottom();
        area.scale = display->scale > 0 ? display->scale : 1.0;
    }
    return area;
}

// Makes the named resolution current: updates the size parameter, the image size, the default font
// and the root's bounds. Resolution sizes are divided by the display scale, so a width of 1600 at
// scale 2 gives a component 800 wide. Asking for the current name again does nothing.
void UIBuilder::SetResolution(const std::string& name)
{
    const ScreenArea screen = GetScreenArea();
    const double scale = screen.scale;
    if (name == mRecord.mCurrentResolution)
        return;
    mRecord.mCurrentResolution = name;
    const auto& list = mRecord.mResolutions;
    const auto found = std::find_if(list.begin(), list.end(), [&](const Resolution& r) { return r.name == name; });
    if (found == list.end()) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Resolution ", name, " not found in UIBuilder");
        // An unknown name falls back to the size of the last entry and leaves parameter, images
        // and font alone.
        if (!list.empty())
            mRoot->setSize(static_cast<int>(list.back().width / scale), static_cast<int>(list.back().height / scale));
        return;
    }
    const std::size_t index = static_cast<std::size_t>(found - list.begin());
    if (mRecord.mSizeParamId != -1) {
        const std::unique_ptr<IParameterController> controller = MakeController(*this, mRecord.mSizeParamId);
        const int count = controller->GetNbItems();
        // Maps the list position to the parameter's 0 to 1 range: index 2 of 5 items gives 2 / 4 =
        // 0.5. One item or none gives 0, which avoids dividing by zero.
        const float target = count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
        // Writes the value only if it differs, so a change that came from the parameter itself
        // isn't sent back to it.
        if (controller->GetValue() != target)
            controller->SetValue(target, true);
    }
    VelmoraImageManager::Instance()->SetSize(found->path);
    // Width relative to the last entry, used to scale the font: 800 against 1600 gives 0.5. A zero
    // reference width counts as ratio 1.
    const float ratio = list.back().width != 0 ? static_cast<float>(found->width) / static_cast<float>(list.back().width)
                                               : 1.0f;
    ALookAndFeel* look = ALookAndFeel::Instance();
    const juce::Font font = look->GetDefaultFont();
    look->SetDefaultFont(font.withHeight(font.getHeight() * 2.0f / static_cast<float>(scale) * ratio));
    const double w = found->width / scale;
    const double h = found->height / scale;
    // Height that keeps the root's present proportions at the new width: a root of 1000 x 600
    // going to width 500 gives 300. It has to be computed before setSize changes those
    // proportions.
    const double h2 = mRoot->getWidth() > 0 ? mRoot->getHeight() * w / mRoot->getWidth() : h;
    // The window frame around a windowed editor: JUCE's display insets stand for the theme's
    // border and caption sizes.
    double available = screen.userArea.getHeight() - mRoot->getY();
    if (mRoot->getParentComponent() != nullptr)
        available -= screen.frameHeight;
    // In a host the root's own maximum height replaces the limit worked out from the screen.
    if (mRecord.mHosted)
        available = mRoot->GetMaxHeight();
    // Takes the larger of the two heights, cut to the available one: with 280 from the list and
    // 300 from the proportions the result is 300, or 250 if no more is available.
    mRoot->setSize(static_cast<int>(w),
                   static_cast<int>(std::min(available, std::max(std::trunc(h), std::trunc(h2)))));
    mRoot->ChangeResolution(found->name, found->path);
}

// Chooses a resolution that fits into the given area, with limits in the units of the list, before
// division by scale. The size parameter's current choice is kept if it fits; otherwise a fitting
// entry is searched and written back to the parameter. An empty list changes nothing.
void UIBuilder::FitResolution(std::int32_t maxWidth, std::int32_t maxHeight, float scale)
{
    const auto& list = mRecord.mResolutions;
    if (list.empty())
        return;
    // Strictly smaller: a resolution exactly as wide or as high as the limit doesn't fit.
    const auto fits = [&](const Resolution& r) { return r.width < maxWidth && r.height < maxHeight; };
    const auto apply = [&](const Resolution& r) {
        mRoot->setSize(static_cast<int>(r.width / scale), static_cast<int>(r.height / scale));
        mRoot->ChangeResolution(r.name, r.path);
    };
    if (mRecord.mSizeParamId != -1) {
        const std::unique_ptr<IParameterController> controller = MakeController(*this, mRecord.mSizeParamId);
        const int k = controller->GetCurrentItem();
        if (k >= 0 && k < static_cast<int>(list.size()) && fits(list[static_cast<std::size_t>(k)])) {
            apply(list[static_cast<std::size_t>(k)]);
            return;
        }
    }
    // The last fitting entry wins, which is the largest if the list is in ascending order. For
    // widths 800, 1200 and 1600 and a limit of 1500, index 1 is chosen, given that the heights
    // fit. If nothing fits, the first entry is used.
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (fits(list[i]))
            chosen = i;
    CLog::Instance()->Log("gui", 2, "[XML] Set Current size to ", list[chosen].name);
    if (mRecord.mSizeParamId != -1) {
        const std::unique_ptr<IParameterController> controller = MakeController(*this, mRecord.mSizeParamId);
        const int count = controller->GetNbItems();
        // Same mapping from index to value as in SetResolution, so the parameter shows the entry
        // applied below.
        controller->SetValue(count > 1 ? static_cast<float>(chosen) / static_cast<float>(count - 1) : 0.0f, true);
    }
    apply(list[chosen]);
}

void UIBuilder::FitResolutionToScreen()
{
    const ScreenArea screen = GetScreenArea();
    // The user area is in scaled units, so it is multiplied back to match the list. A height of
    // 1040 less insets of 40 at scale 1.5 gives a limit of 1500.
    FitResolution(static_cast<std::int32_t>(screen.userArea.getWidth() * screen.scale),
                  static_cast<std::int32_t>((screen.userArea.getHeight() - screen.frameHeight) * screen.scale),
                  static_cast<float>(screen.scale));
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
