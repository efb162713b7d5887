// The bounds files of the UI builder: where components were moved to, saved per resolution and
// restored.

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "basictools/NumberText.h"
#include "basictools/ReplaceFile.h"
#include "basictools/XmlTools.h"
#include "jucevelmoralib/src/DeclarativeUI/BoundsFile.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/DeclarativeUI/Layout.h"
#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

namespace {

constexpr const char* kComponent = "component";

/** Writes `document` over `path` through a temporary file; false (logged) on any failure, the
    previous file then left as it was. */
bool WriteDocument(const std::string& path, const rapidxml::xml_document<>& document)
{
    const Replaced replaced = ReplaceFile(
        path, [&](const std::string& temporary) { return xml_tools::SaveDocument(temporary, &document); });
    if (!replaced.Saved())
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Failed to save the components bounds to ", path, " : ",
                              replaced.mWhy);
    return replaced.Saved();
}

std::string Fixed(double value) { return NumberText::Fixed(value); }

/** One position read from a bounds file, applied once the whole file has been read. */
struct SavedPosition
{
    SmartComponent* parent;
    SmartComponent* child;
    int x;
    int y;
};

/** The positions of `saved`'s children that exist under `parent` and keep their bounds; a stored
    position that is no place on screen is left out with a line, the rest kept. */
void CollectPositions(const SavedBounds& saved, SmartComponent* parent, double scale, const std::string& path,
                      std::vector<SavedPosition>& out)
{
    for (const SavedBounds& entry : saved.mChildren) {
        SmartComponent* component = parent->FindSmartChild(entry.mTitle, false);
        if (component == nullptr)
            continue;
        if (component->ShouldSaveBounds() && entry.mHasPosition) {
            int x = 0;
            int y = 0;
            if (ToSavedPixels(entry.mX, scale, x) && ToSavedPixels(entry.mY, scale, y))
                out.push_back({parent, component, x, y});
            else
                CLog::Instance()->Log("gui", 3, "components bounds file ", path, ": the position of ", entry.mTitle,
                                      " (", entry.mX, ", ", entry.mY, ") is no place on screen, left out");
        }
        CollectPositions(entry, component, scale, path, out);
    }
}

} // namespace

bool UIBuilder::SaveComponentsState(const std::string& path)
{
    rapidxml::xml_document<> document;
    rapidxml::xml_node<>* root = XmlTools::InitDocument(&document);
    XmlTools::AddNodeWithAttributes(kComponent, root,
                                    {{"title", mRoot->getName().toStdString()},
                                     {"x", std::to_string(mRoot->getX())},
                                     {"y", std::to_string(mRoot->getY())}});
    return WriteDocument(path, document);
}

bool UIBuilder::SaveComponentsTree(const std::string& path)
{
    const double scale = GetScreenArea().scale;
    rapidxml::xml_document<> document;
    rapidxml::xml_node<>* root = XmlTools::InitDocument(&document);
    auto add = [&](auto& self, SmartComponent* component, rapidxml::xml_node<>* parent) -> void {
        rapidxml::xml_node<>* element = XmlTools::AppendNode(&document, kComponent, parent);
        XmlTools::AppendAttribute(&document, element, "title", component->getName().toStdString());
        if (component->ShouldSaveBounds()) {
            XmlTools::AppendAttribute(&document, element, "x", Fixed(component->getX() * scale));
            XmlTools::AppendAttribute(&document, element, "y", Fixed(component->getY() * scale));
        }
        for (std::size_t i = 0; i < component->GetNbSmartChildren(); ++i)
            self(self, component->GetSmartChild(i), element);
    };
    add(add, mRoot, root);
    return WriteDocument(path, document);
}

bool UIBuilder::LoadComponentsState(const std::string& path)
{
    std::vector<SavedPosition> positions;
    try {
        SavedBounds saved;
        if (!ReadBoundsFile(path, saved))
            return false;
        CollectPositions(saved, mRoot, GetScreenArea().scale, path, positions);
    } catch (const std::exception& error) {
        CLog::Instance()->Log("gui", 4, HARVEN_LOG_LOCATION, "Refused the damaged components bounds file ", path,
                              " : ", error.what());
        return false;
    }
    for (const SavedPosition& p : positions) {
        p.parent->SetSmartChildRelBounds(p.child, p.x, p.y, p.child->getWidth(), p.child->getHeight());
        p.child->setTopLeftPosition(p.x, p.y);
    }
    // Restored positions may have broken the stacks: every layout lays its items out again.
    for (Layout* layout : mLayouts)
        layout->Relayout(true);
    return true;
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
