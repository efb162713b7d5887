/*
 * Builds the lists of attribute names that elements take and records reads of names outside them.
 * Lists are put together by chained calls, and the shared groups at the end are each built once,
 * on first use, partly out of one another. Open read checks form a stack per thread, linked
 * through mOuter, which Look() searches from the innermost outwards. What it finds goes into one
 * list for the whole process, guarded by a mutex, until TakeUndeclaredReads() empties it.
 */
#include "jucevelmoralib/src/DeclarativeUI/AttributeNames.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

AttributeNames::AttributeNames(std::initializer_list<std::string> names) : mDeclared(true), mNames(names) {}

AttributeNames& AttributeNames::Add(const AttributeNames& group)
{
    mDeclared = true;
    mNames.insert(group.mNames.begin(), group.mNames.end());
    mNumbered.insert(group.mNumbered.begin(), group.mNumbered.end());
    // Children go through Child() rather than being appended, so a nested element known to both
    // lists ends up with one merged list.
    for (const auto& child : group.mChildren)
        Child(child.first, child.second);
    return *this;
}

AttributeNames& AttributeNames::Add(std::initializer_list<std::string> names)
{
    mDeclared = true;
    mNames.insert(names);
    return *this;
}

AttributeNames& AttributeNames::Numbered(std::initializer_list<std::string> prefixes)
{
    mDeclared = true;
    mNumbered.insert(prefixes);
    return *this;
}

bool AttributeNames::Takes(const std::string& name) const
{
    if (mNames.count(name) != 0)
        return true;
    // With the prefix "src", "src2" and "src10" are taken here, while "src0", "src1", "src02" and
    // "src2b" are not. Plain "src" must stand in mNames itself. The size test also guarantees that
    // number has a first character.
    for (const std::string& prefix : mNumbered) {
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string number = name.substr(prefix.size());
        if (number.find_first_not_of("0123456789") == std::string::npos && number[0] != '0' && number != "1")
            return true;
    }
    return false;
}

AttributeNames& AttributeNames::Child(const std::string& element, AttributeNames names)
{
    mDeclared = true;
    // An element keeps a single entry, since FindChild() stops at the first match and would never
    // see a second one.
    for (auto& child : mChildren)
        if (child.first == element) {
            child.second.Add(names);
            return *this;
        }
    mChildren.emplace_back(element, std::move(names));
    return *this;
}

// The pointer leads into mChildren, so a later Child() or Add() on this list may invalidate it.
const AttributeNames* AttributeNames::FindChild(const std::string& element) const
{
    for (const auto& child : mChildren)
        if (child.first == element)
            return &child.second;
    return nullptr;
}

namespace {

// The switch and the records are shared by all threads, hence the atomic and the mutex. The
// innermost check is separate for each thread and needs no lock.
std::atomic<bool> gReadCheckOn{false};
thread_local AttributeReadCheck* tInnermostCheck = nullptr;
std::mutex gUndeclaredMutex;
std::vector<std::string> gUndeclared;

} // namespace

// Only a reference to the list is kept, so the list must outlive the check.
AttributeReadCheck::AttributeReadCheck(const rapidxml::xml_node<>* element, const AttributeNames& names)
    : mElement(element), mNames(names), mOuter(tInnermostCheck)
{
    tInnermostCheck = this;
}

// Restoring the outer check is right only if checks close in reverse order on the thread that
// opened them, as local variables do.
AttributeReadCheck::~AttributeReadCheck() { tInnermostCheck = mOuter; }

void AttributeReadCheck::SwitchOn(bool on) { gReadCheckOn = on; }

bool AttributeReadCheck::IsOn() { return gReadCheckOn; }

void AttributeReadCheck::Look(const rapidxml::xml_node<>* element, const std::string& name)
{
    for (const AttributeReadCheck* check = tInnermostCheck; check != nullptr; check = check->mOuter) {
        // A reader may look at an enclosing element while a nested one is being read, so checks
        // for other elements are skipped. The nearest check for this element decides alone; an
        // element without an open check is not recorded.
        if (check->mElement != element)
            continue;
        if (!check->mNames.Takes(name)) {
            const std::string entry = std::string(element->name(), element->name_size()) + ": " + name;
            // The lock covers both search and insertion, so two threads cannot add the same entry
            // twice.
            const std::lock_guard<std::mutex> lock(gUndeclaredMutex);
            if (std::find(gUndeclared.begin(), gUndeclared.end(), entry) == gUndeclared.end())
                gUndeclared.push_back(entry);
        }
        return;
    }
}

std::vector<std::string> AttributeReadCheck::TakeUndeclaredReads()
{
    const std::lock_guard<std::mutex> lock(gUndeclaredMutex);
    // The exchange hands out the records and leaves an empty list behind in one step under the
    // lock.
    return std::exchange(gUndeclared, {});
}

const AttributeNames& ComponentAttributeNames()
{
    // Built on the first call, which C++ makes thread-safe, and then shared, so callers may keep
    // the reference.
    static const AttributeNames names{
        kAttrPredefinedStyle, kAttrTitle, kAttrX, kAttrY, kAttrW, kAttrH, kAttrOffsetX, kAttrOffsetY, kAttrBgImage,
        kAttrBgImageHover, kAttrCheckBounds, kAttrShouldSaveBounds, kAttrIsResizing, kAttrSaveBufferToImage,
        kAttrIsOpaque, kAttrAlphaHitTest, kAttrInterceptMouse, kAttrAllowClickOnChildren, kAttrAlphaHitTestThreshold,
        kAttrFgColor, kAttrHoverColor, kAttrDisableColor, kAttrDisable, kAttrHideIfHosted, kAttrDropShadow, kAttrHide,
        kAttrUrl, kAttrTooltip};
    return names;
}

const AttributeNames& DrawableAttributeNames()
{
    static const AttributeNames names{
        kAttrPredefinedStyle, kAttrX, kAttrY, kAttrW, kAttrH, kAttrBgColor, kAttrBgGradient, kAttrGradDown,
        kAttrGradientColor, kAttrGradientSize, kAttrText, kAttrUppercase, kAttrTextJustify, kAttrTextX, kAttrTextY,
        kAttrTextW, kAttrTextH, kAttrFont, kAttrFontSize, kAttrBold, kAttrItalic, kAttrUnderline, kAttrResizeFont,
        kAttrTextColor, kAttrTextColorStyle, kAttrTextDisplay, kAttrTextRotate, kAttrTextMultiline, kAttrTextFitted,
        kAttrFittedMaxLines, kAttrBorder, kAttrBorderColor, kAttrBorderThickness, kAttrRoundedCorners,
        kAttrRoundedCornersSize};
    return names;
}

const AttributeNames& CommonComponentAttributeNames()
{
    // Names found in both groups, such as the position and size, are held once because the list is
    // a set.
    static const AttributeNames names = [] {
        AttributeNames common;
        common.Add(ComponentAttributeNames()).Add(DrawableAttributeNames());
        // The extra drawables of a component: each read with the drawable attributes and its
        // title, or as a line.
        AttributeNames drawable;
        drawable.Add(DrawableAttributeNames()).Add({kAttrTitle});
        // Empty braces give an undeclared list here; the Child() calls below turn it into a
        // declared one that takes nested elements but no attributes of its own.
        AttributeNames graphics{};
        graphics.Child(kElementDrawable, drawable);
        graphics.Child(kElementLine,
                       AttributeNames{kAttrTitle, kAttrPredefinedStyle, kAttrX1, kAttrX2, kAttrY1, kAttrY2,
                                      kAttrLineColor, kAttrLineThickness, kAttrArrowWidth, kAttrArrowLength});
        // Child() takes its list by value, so graphics must be complete before this call; later
        // additions to it would not reach common.
        common.Child(kElementGraphics, graphics);
        return common;
    }();
    return names;
}

const AttributeNames& ParameterAttributeNames()
{
    static const AttributeNames names = [] {
        AttributeNames parameters{kAttrParam,        kAttrInternal,         kAttrParamTooltip,
                                  kAttrMultiParam,   kAttrParamIdxMin,      kAttrParamIdxMax,
                                  kAttrMacroParamId, kAttrParamTooltipName, kAttrPredefinedStyle};
        // The nested element has its own shorter list: the index range and macro names above are
        // not taken there.
        parameters.Child(kElementMultipleParams, AttributeNames{kAttrParam, kAttrInternal, kAttrParamTooltip,
                                                                kAttrTitle, kAttrPredefinedStyle});
        // "multiple_params" may be copied through aliases.
        parameters.Child(kElementReplace, ReplaceAttributeNames());
        return parameters;
    }();
    return names;
}

const AttributeNames& ReplaceAttributeNames()
{
    static const AttributeNames names = [] {
        AttributeNames replace{kAttrSrc, kAttrFrom, kAttrTo};
        // Only the source and "from" names get numbered forms; the "to" name is taken just once.
        // In the nested item it is source and destination that may be numbered.
        replace.Numbered({kAttrSrc, kAttrFrom});
        replace.Child(kElementItem, AttributeNames{kAttrSrc, kAttrDest}.Numbered({kAttrSrc, kAttrDest}));
        return replace;
    }();
    return names;
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
