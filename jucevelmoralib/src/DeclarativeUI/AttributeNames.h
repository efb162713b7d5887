#pragma once
// The attribute names one element of the description language takes, declared beside its reader
// from the shared name constants, with the nested elements that reader reads itself. Readers
// ignore any other attribute at run time; CheckDescriptionAttributes (DescriptionAttributes.h)
// holds descriptions to these lists, so that a misspelt attribute is found instead of silently
// doing nothing.

#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <rapidxml/rapidxml.hpp>

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

class AttributeNames
{
public:
    /** No list declared: a description using the element cannot be checked. */
    AttributeNames() = default;
    /** A declared list of these names. */
    AttributeNames(std::initializer_list<std::string> names);
    /** A declared list of no names: the element takes no attribute. */
    static AttributeNames None() { return AttributeNames(std::initializer_list<std::string>{}); }

    /** Adds a group's names (and nested elements) to this list. */
    AttributeNames& Add(const AttributeNames& group);
    AttributeNames& Add(std::initializer_list<std::string> names);
    /** Declares a nested element that this element's reader reads itself, with its own list. */
    AttributeNames& Child(const std::string& element, AttributeNames names);

    /** Also takes each prefix followed by a number from 2 on ("src2", "src3", ...). */
    AttributeNames& Numbered(std::initializer_list<std::string> prefixes);

    bool IsDeclared() const { return mDeclared; }
    bool Takes(const std::string& name) const;
    const std::set<std::string>& Names() const { return mNames; }
    /** The nested element's list; null when this element declares no such child. */
    const AttributeNames* FindChild(const std::string& element) const;

private:
    bool mDeclared = false;
    std::set<std::string> mNames;
    std::set<std::string> mNumbered;
    std::vector<std::pair<std::string, AttributeNames>> mChildren;
};

/** While one is open on this thread, every attribute looked up through GetAttribute on its element
    is checked against its list, and a name the list does not hold is recorded: a reader that asks
    for a name its element does not declare shows up, whether or not the description writes it. The
    builder opens one around each element it creates while checking is switched on (off by default:
    nothing is checked at run time). */
class AttributeReadCheck
{
public:
    AttributeReadCheck(const rapidxml::xml_node<>* element, const AttributeNames& names);
    ~AttributeReadCheck();
    AttributeReadCheck(const AttributeReadCheck&) = delete;
    AttributeReadCheck& operator=(const AttributeReadCheck&) = delete;

    static void SwitchOn(bool on);
    static bool IsOn();
    /** Called by GetAttribute for every lookup. */
    static void Look(const rapidxml::xml_node<>* element, const std::string& name);
    /** The lookups recorded since the last call ("element: name"), in order, each once. */
    static std::vector<std::string> TakeUndeclaredReads();

private:
    const rapidxml::xml_node<>* mElement;
    const AttributeNames& mNames;
    AttributeReadCheck* mOuter;
};

// Groups the readers share.
/** What SmartComponent reads on every component element. */
const AttributeNames& ComponentAttributeNames();
/** What ADrawable reads for a component's drawable part and each "drawable" element. */
const AttributeNames& DrawableAttributeNames();
/** Every component element: the component and drawable groups. */
const AttributeNames& CommonComponentAttributeNames();
/** The parameter attributes a bound element is read with (with their "multiple_params" child). */
const AttributeNames& ParameterAttributeNames();
/** A "replace" element of an array, or of any element that copies its children through aliases. */
const AttributeNames& ReplaceAttributeNames();

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
