/*
 * Checks the XML of a GUI description against the attribute and element names that its readers
 * declare, and lists what nobody takes. Checker walks the tree from the root, choosing for each
 * section, component or action the list of names that applies, and adds a finding with its path
 * and line. Styles are checked twice: against all component attributes when met, and against the
 * elements wearing them once the whole tree has been walked. The name lists come from the element,
 * action and shared component tables, from lists built here, and from sections added through
 * DeclareRootSection, which must be called before the check to count.
 */
#include "jucevelmoralib/src/DeclarativeUI/DescriptionAttributes.h"

#include <algorithm>
#include <map>

#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/actions/ActionNames.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

namespace {

// The map is created on the first call, so DeclareRootSection works even when it is called while
// other static objects are being initialised.
std::map<std::string, AttributeNames>& RootSections()
{
    static std::map<std::string, AttributeNames> sections;
    return sections;
}

/** The builder's own actions (the others are ActionTable rows). */
const AttributeNames* BuilderActionAttributes(const std::string& kind)
{
    namespace an = ActionNames;
    // Built once and never changed afterwards, so the pointers returned into it stay valid for
    // later callers.
    static const std::map<std::string, AttributeNames> actions = [] {
        // Starts a list with the title and the parameter attributes, then adds the action's own
        // names; it serves the actions that accept a parameter.
        const auto bound = [](std::initializer_list<std::string> own) {
            return AttributeNames{kAttrTitle}.Add(ParameterAttributeNames()).Add(own);
        };
        // The named targets of animators and layouts.
        const AttributeNames target{kAttrTitle};
        std::map<std::string, AttributeNames> table;
        table[kElementConnect] = AttributeNames{kAttrTitle, kAttrSrc, kAttrSignal, kAttrDest, kAttrSlot, kAttrSubname};
        AttributeNames multi{kAttrTitle, kAttrSignal, kAttrSlot};
        multi.Child(kElementSource, AttributeNames{kAttrName}).Child(kElementDestination, AttributeNames{kAttrName});
        table[kElementMultiConnect] = multi;
        table[kElementViewLinked] = bound({kAttrMode});
        table[kElementMouseDispatcher] = AttributeNames{kAttrTitle, an::kMaskName}.Child(
            an::kSmartComponent, AttributeNames{an::kTitle, an::kEventType});
        table[kElementSignalDispatcher] = AttributeNames{kAttrTitle, an::kSlotTransfered, an::kNbGeneratedSlots}.Child(
            an::kTarget, AttributeNames{an::kTitle, an::kSlot});
        table[kElementLinkedCompParamDispatcher] =
            AttributeNames{kAttrTitle, an::kUpdateMode, an::kParamPrefix, an::kParamsCount, an::kAbsoluteLink};
        const AttributeNames forwarded{an::kForwardTo, kAttrInternal, kAttrParamTooltip, kAttrPredefinedStyle};
        table[kElementDataDispatcher] =
            bound({an::kIfDestEquals, an::kDestOffset, an::kForwardTo})
                .Child(an::kDataBlock, AttributeNames{an::kSkip, an::kBlockSize}.Add(forwarded));
        table[kElementDiscreteParamConverter] =
            bound({an::kType}).Child(an::kChild, AttributeNames{an::kString, an::kColor, an::kInt});
        table[kElementParamCopier] = bound({an::kSelectorsCount, an::kIsData, an::kReset});
        // Layouts and animators read the layout's attributes; their children name components.
        AttributeNames layout{kAttrTitle,       kAttrIgnoreIfHosted, kAttrComponent,  kAttrTabbedGroup, kAttrHorizontal,
                              kAttrListenComps, kAttrFixedHeight,    kAttrFixedWidth, kAttrFitToScreen};
        AttributeNames item{kAttrTitle,     kAttrFixedLength, kAttrFixedWidth, kAttrFixedHeight,
                            kAttrMinLength, kAttrMinWidth,    kAttrMinHeight,  kAttrKeepRatio};
        // Child() changes the list it is called on, as with `multi` above. Starting from an empty
        // list and adding the shared names keeps `layout` and `item` unchanged for the entries
        // that follow.
        table[kElementLayout] = AttributeNames{}.Add(layout).Child(kElementSmartComponent, item);
        table[kElementAnimatedLayout] = AttributeNames{}.Add(layout).Child(
            kElementSmartComponent, AttributeNames{}.Add(item).Add({kAttrTimeMs, kAttrNbStep}));
        // The names added for the child are those ComponentAnimator::Create reads from it. An
        // attribute newly read there has to be added here too, or descriptions using it will be
        // reported.
        table[kElementComponentAnimator] = AttributeNames{}.Add(layout).Child(
            kElementSmartComponent, AttributeNames{}.Add(item).Add({kAttrTimeMs, kAttrNbStep, kAttrInitialPosX,
                                                                    kAttrInitialPosY, kAttrFinalPosX, kAttrFinalPosY}));
        table[kElementMsComponentAnimator] =
            bound({kAttrComponent})
                .Child(kElementSmartComponent,
                       AttributeNames{}.Add(target).Child(
                           kElementStep,
                           AttributeNames{kAttrInitialPosX, kAttrInitialPosY, kAttrInitialWidth, kAttrInitialHeight,
                                          kAttrFinalPosX, kAttrFinalPosY, kAttrFinalWidth, kAttrFinalHeight,
                                          kAttrTimeMs, kAttrEasing, kAttrToFront, kAttrDrawAsImage}));
        table[kElementFunctionGenerator] = bound({kAttrIncrementTime, kAttrFunctionTime, kAttrFunctionType,
                                                  kAttrReverse, kAttrMaxTime, kAttrMinVal, kAttrMaxVal});
        return table;
    }();
    const auto found = actions.find(kind);
    // Null means that the kind is not one of the builder's actions; Action then reports the
    // element as undeclared.
    return found != actions.end() ? &found->second : nullptr;
}

const AttributeNames& ConstantsAttributeNames()
{
    static const AttributeNames names = [] {
        AttributeNames constants{};
        constants.Child(kElementDouble, AttributeNames{kAttrName, kAttrValue});
        // "__SKIN__" and "__SIZE__" may name a parameter instead of a value.
        constants.Child(kElementString, AttributeNames{kAttrName, kAttrValue}.Add(ParameterAttributeNames()));
        return constants;
    }();
    return names;
}

/** The "lookandfeel" section's children (ALookAndFeel) and a skin's styles (AColour). */
const AttributeNames& LookAndFeelAttributeNames()
{
    static const AttributeNames names = [] {
        // The skin list is a child of the section's list, and Section also fetches it from there
        // for a skin standing directly under the root.
        AttributeNames skin{kAttrName};
        skin.Child(kElementStyle, AttributeNames{kAttrName, kAttrColor});
        AttributeNames lookAndFeel{};
        lookAndFeel.Child(kElementColour, AttributeNames{kAttrName, kAttrValue})
            .Child(kElementConstants, AttributeNames{kAttrName, kAttrValue})
            .Child(kElementUserToggleButton, AttributeNames::None())
            .Child(kElementSkin, skin);
        return lookAndFeel;
    }();
    return names;
}

template <class Item>
std::string Name(const Item* item)
{
    // The length is passed explicitly because rapidxml can be told not to put terminators into the
    // parsed text, in which case name() runs on into what follows.
    return std::string(item->name(), item->name_size());
}

std::string Value(const rapidxml::xml_attribute<>* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

class Checker
{
public:
    // The text and the set are kept by pointer and reference, not copied, so both must outlive the
    // checker.
    Checker(const char* text, const std::set<std::string>& alsoTaken) : mText(text), mAlsoTaken(alsoTaken) {}

    // The root's name decides the kind of file: "rootnode" is a full description, a name in the
    // element table is a single component, and the rest is checked as look-and-feel. Only a full
    // description goes on to the check of worn styles.
    void Root(const rapidxml::xml_node<>* root)
    {
        const std::string path = Name(root);
        if (path != kElementRootNode) {
            // A component's own file, or a look-and-feel or skin file.
            if (ElementTable::Instance().Find(path) != nullptr)
                Component(root, path);
            else
                Nested(root, path, LookAndFeelAttributeNames());
            return;
        }
        Attributes(root, path, AttributeNames{});
        for (const rapidxml::xml_node<>* child = root->first_node(); child != nullptr; child = child->next_sibling())
            Section(child, path + "/" + Name(child));
        // Must come last: an element may wear a style that is defined further down, so both maps
        // have to be complete first.
        Wearers();
    }

    // Moves the findings out, so it is meant to be called once, after Root.
    std::vector<UnknownAttribute> Result() { return std::move(mResult); }

private:
    // The first match wins. A section registered through DeclareRootSection under a name handled
    // earlier, such as "constants", is therefore never consulted, while one sharing its name with
    // a component takes precedence over that component.
    void Section(const rapidxml::xml_node<>* node, const std::string& path)
    {
        const std::string kind = Name(node);
        if (kind == kElementLookAndFeel) {
            Nested(node, path, LookAndFeelAttributeNames());
        } else if (kind == kElementSkin) {
            // The dereference relies on LookAndFeelAttributeNames declaring "skin" as a child;
            // taking it out there would make this a null pointer.
            Nested(node, path, *LookAndFeelAttributeNames().FindChild(kElementSkin));
        } else if (kind == kElementConstants) {
            Nested(node, path, ConstantsAttributeNames());
        } else if (kind == kElementResolutions) {
            Nested(node, path,
                   AttributeNames{}.Child(kElementResolution, AttributeNames{kAttrName, kAttrPath, kAttrW, kAttrH}));
        } else if (kind == kElementPredefinedStyles) {
            Attributes(node, path, AttributeNames{});
            ForChildren(node, path, [&](const rapidxml::xml_node<>* child, const std::string& at) {
                if (Name(child) == kElementPredefinedStyle)
                    Style(child, at);
                else
                    Undeclared(child, at);
            });
        } else if (kind == kElementSharedComponents) {
            Attributes(node, path, AttributeNames{});
            ForChildren(node, path,
                        [&](const rapidxml::xml_node<>* child, const std::string& at) { Shared(child, at); });
        } else if (kind == kElementComponents) {
            Attributes(node, path, CommonComponentAttributeNames());
            // Passing true lets children that are not in the common list be checked as components,
            // which is how the walk enters the component tree.
            Children(node, path, CommonComponentAttributeNames(), true);
        } else if (kind == kElementActions) {
            Attributes(node, path, AttributeNames{});
            ForChildren(node, path,
                        [&](const rapidxml::xml_node<>* child, const std::string& at) { Action(child, at); });
        } else if (const auto found = RootSections().find(kind); found != RootSections().end()) {
            Nested(node, path, found->second);
        } else if (kind == kElementPredefinedStyle || kind == kElementStyle) {
            // Styles and components straight under the root: parts a test reads on their own.
            Style(node, path);
        } else if (const AttributeNames* drawable =
                       CommonComponentAttributeNames().FindChild(kElementGraphics)->FindChild(kind)) {
            Nested(node, path, *drawable);
        } else if (ElementTable::Instance().Find(kind) != nullptr) {
            Component(node, path);
        } else {
            Undeclared(node, path);
        }
    }

    // First of the two style checks: a name is reported if no element in the table takes it.
    // Whether the actual wearers take it is left to Wearers.
    void Style(const rapidxml::xml_node<>* node, const std::string& path)
    {
        // A later style with the same title replaces the earlier one for Wearers. An untitled
        // style cannot be worn by name, so it gets this first check only.
        if (const rapidxml::xml_attribute<>* title = node->first_attribute(kAttrTitle.c_str()))
            mStyles[Value(title)] = {node, path};
        // Filled on the first style and then reused; the set holds at least "title", so it is not
        // empty a second time.
        if (mStyleNames.empty())
            mStyleNames = AllDeclaredAttributeNames();
        for (const rapidxml::xml_attribute<>* a = node->first_attribute(); a != nullptr; a = a->next_attribute())
            if (mStyleNames.count(Name(a)) == 0 && mAlsoTaken.count(Name(a)) == 0)
                Report(path, Name(a), a->name());
    }

    void Shared(const rapidxml::xml_node<>* node, const std::string& path)
    {
        const std::string kind = Name(node);
        // A style among the shared components goes through Style as well, so that it is recorded
        // and can be matched with its wearers.
        if (kind == kElementPredefinedStyle) {
            Style(node, path);
            return;
        }
        const AttributeNames* names = SharedComponentTable::Instance().FindAttributes(kind);
        if (names == nullptr || !names->IsDeclared())
            Undeclared(node, path);
        else
            Nested(node, path, *names);
    }

    void Component(const rapidxml::xml_node<>* node, const std::string& path)
    {
        const std::string kind = Name(node);
        if (kind == kElementArray) {
            Array(node, path, true);
            return;
        }
        // The file it names is not opened here; only the attributes and children of this element
        // are checked.
        if (kind == kElementXmlFileComponent) {
            Nested(node, path, AttributeNames{kAttrTitle, kAttrFilename});
            return;
        }
        const ElementTable::Row* row = ElementTable::Instance().Find(kind);
        if (row == nullptr || !row->attributes.IsDeclared()) {
            Undeclared(node, path);
            return;
        }
        Attributes(node, path, row->attributes);
        Children(node, path, row->attributes, row->buildChildren);
        // Stores the address of the row's list, not a copy, so the element table's rows must stay
        // in place until Wearers has run.
        if (const rapidxml::xml_attribute<>* style = node->first_attribute(kAttrPredefinedStyle.c_str()))
            mWearers[Value(style)].push_back(&row->attributes);
    }

    /** A worn style's names against its wearers: each name must be one that some element wearing
        it takes, or the style sets nothing there. */
    void Wearers()
    {
        for (const auto& [title, lists] : mWearers) {
            const auto style = mStyles.find(title);
            // A worn title with no style in this document offers no names to compare, so it is
            // passed over without a finding.
            if (style == mStyles.end())
                continue;
            const rapidxml::xml_node<>* node = style->second.first;
            for (const rapidxml::xml_attribute<>* a = node->first_attribute(); a != nullptr; a = a->next_attribute()) {
                const std::string name = Name(a);
                if (name == kAttrTitle || mAlsoTaken.count(name) != 0 || mStyleNames.count(name) == 0)
                    continue; // the title names the style; an unknown name is reported already
                // One wearer is enough. If a style sets "font" and is worn by two elements of
                // which one takes it, nothing is reported; if neither does, there is a single
                // finding, placed at the style and not at the wearers.
                const bool taken = std::any_of(lists.begin(), lists.end(),
                                               [&](const AttributeNames* names) { return names->Takes(name); });
                if (!taken)
                    Report(style->second.second, name, a->name());
            }
        }
    }

    void Action(const rapidxml::xml_node<>* node, const std::string& path)
    {
        const std::string kind = Name(node);
        if (kind == kElementArray) {
            Array(node, path, false);
            return;
        }
        // The action table is asked first, so a row there takes precedence over an entry of the
        // same name in the builder's own list.
        const AttributeNames* names = ActionTable::Instance().FindAttributes(kind);
        if (names == nullptr)
            names = BuilderActionAttributes(kind);
        if (names == nullptr || !names->IsDeclared())
            Undeclared(node, path);
        else
            Nested(node, path, *names);
    }

    /** An array (or one of its groups): aliases, then the copied components or actions. */
    void Array(const rapidxml::xml_node<>* node, const std::string& path, bool components)
    {
        // The copies are not produced here: what the array holds is checked once, as written, with
        // aliases left unreplaced. `components` is handed down to nested groups and decides which
        // container is accepted, so an "actions" element inside an array of components is reported
        // as undeclared.
        Attributes(node, path, AttributeNames{kAttrTitle});
        ForChildren(node, path, [&](const rapidxml::xml_node<>* child, const std::string& at) {
            const std::string kind = Name(child);
            if (kind == kElementGroup)
                Array(child, at, components);
            else if (kind == kElementReplace)
                Nested(child, at, ReplaceAttributeNames());
            else if (components && kind == kElementComponents)
                ForChildren(child, at, [&](const rapidxml::xml_node<>* c, const std::string& p) { Component(c, p); });
            else if (!components && kind == kElementActions)
                ForChildren(child, at, [&](const rapidxml::xml_node<>* c, const std::string& p) { Action(c, p); });
            else
                Undeclared(child, at);
        });
    }

    /** A component's children: the nested elements its reader declares, else (when the builder
        builds them) components. */
    void Children(const rapidxml::xml_node<>* node, const std::string& path, const AttributeNames& names,
                  bool buildsChildren)
    {
        ForChildren(node, path, [&](const rapidxml::xml_node<>* child, const std::string& at) {
            // Nested lists are tried before components, since one name can mean both: a
            // "smartcomponent" inside a "layout" action is held to the layout item's names, not to
            // those of the component.
            if (const AttributeNames* nested = names.FindChild(Name(child)))
                Nested(child, at, *nested);
            else if (buildsChildren)
                Component(child, at);
            else
                Undeclared(child, at);
        });
    }

    // Follows the tree of declared names downwards. Because it passes false to Children, an
    // element not declared at its level is reported and not tried as a component.
    void Nested(const rapidxml::xml_node<>* node, const std::string& path, const AttributeNames& names)
    {
        Attributes(node, path, names);
        Children(node, path, names, false);
    }

    void Attributes(const rapidxml::xml_node<>* node, const std::string& path, const AttributeNames& names)
    {
        // Names in mAlsoTaken are accepted on every element, whatever its own list says.
        for (const rapidxml::xml_attribute<>* a = node->first_attribute(); a != nullptr; a = a->next_attribute())
            if (!names.Takes(Name(a)) && mAlsoTaken.count(Name(a)) == 0)
                Report(path, Name(a), a->name());
    }

    template <class Visit>
    void ForChildren(const rapidxml::xml_node<>* node, const std::string& path, Visit visit)
    {
        for (const rapidxml::xml_node<>* child = node->first_node(); child != nullptr; child = child->next_sibling())
            visit(child, path + "/" + Name(child));
    }

    // An empty attribute name marks the finding as being about the element itself. Its attributes
    // and children are not looked at, so an unknown subtree gives one finding.
    void Undeclared(const rapidxml::xml_node<>* node, const std::string& path) { Report(path, {}, node->name()); }

    void Report(const std::string& path, const std::string& attribute, const char* at)
    {
        int line = 0;
        if (mText != nullptr && at >= mText)
            line = 1 + static_cast<int>(std::count(mText, at, '\n'));
        mResult.push_back({path, attribute, line});
    }

    const char* mText;
    const std::set<std::string>& mAlsoTaken;
    std::set<std::string> mStyleNames;
    // Holds pointers to nodes of the parsed tree, which must stay alive until Wearers has
    // finished.
    std::map<std::string, std::pair<const rapidxml::xml_node<>*, std::string>> mStyles; ///< by title
    std::map<std::string, std::vector<const AttributeNames*>> mWearers;                 ///< by style title
    std::vector<UnknownAttribute> mResult;
};

void Collect(const AttributeNames& names, std::set<std::string>& into)
{
    into.insert(names.Names().begin(), names.Names().end());
}

} // namespace

void DeclareRootSection(const std::string& element, AttributeNames names)
{
    // Declaring the same element again replaces its earlier list; the two are not merged.
    RootSections()[element] = std::move(names);
}

// A null root gives an empty result. Findings come in document order, except those about worn
// styles, which follow at the end.
std::vector<UnknownAttribute> CheckDescriptionAttributes(const rapidxml::xml_node<>* root, const char* text,
                                                         const std::set<std::string>& alsoTaken)
{
    Checker checker(text, alsoTaken);
    if (root != nullptr)
        checker.Root(root);
    return checker.Result();
}

// Joins the names of every row of the element table, leaving out actions and shared components.
// "title" is put in first because it names a style and must be accepted there.
std::set<std::string> AllDeclaredAttributeNames()
{
    std::set<std::string> names{kAttrTitle};
    for (const auto& row : ElementTable::Instance().Rows())
        Collect(row.second.attributes, names);
    return names;
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
