#pragma once
// A free envelope of up to a fixed number of breakpoints over a time axis. Each breakpoint is a
// round draggable point stored in a data parameter of two floats (x, y); between neighbours lies a
// curved segment whose bend is a float parameter edited with a small handle. A further parameter
// holds how many breakpoints are in use. A click on empty space adds a breakpoint, a right-click
// on an inner one removes it, a double-click centres it vertically or straightens a segment. While
// a running parameter is on, a cursor sweeps the time axis.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucevelmoralib/src/DeclarativeUI/IViewControlled.h"
#include "jucevelmoralib/src/DeclarativeUI/SmartComponent.h"
#include "jucevelmoralib/src/widgets/DraggablePoint.h"

namespace Velmora::JuceVelmoraLib {

namespace DeclarativeUI {
class UIBuilder;
}

class MultiPointEnvelopEditor : public DeclarativeUI::SmartComponent,
                                public DeclarativeUI::IViewControlled,
                                public DraggablePoint::Owner,
                                private juce::Timer
{
public:
    /** The handle that bends the segment between two breakpoints. */
    class BendableSegment : public DeclarativeUI::SmartComponent
    {
    public:
        BendableSegment(MultiPointEnvelopEditor& editor, std::int32_t index);
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void mouseDoubleClick(const juce::MouseEvent& event) override;
        void PaintSmartComponent(juce::Graphics& g) override;

        float mBend = 0.0f;

    private:
        MultiPointEnvelopEditor& mEditor;
        std::int32_t mIndex;
        juce::Point<int> mDragStart;
        EditGesture mGesture; ///< the segment's bend, open from press to release
    };

    struct Attribute
    {
        juce::Colour segmentColour{0x00000000u};
        int cursorWidth = 4;
        float cursorRate = 50.0f;
        juce::Colour cursorColour{0xFF7F0000u};
        float minX = 0.0f, maxX = 40.0f, minY = -1.0f, maxY = 1.0f;
        float maxTension = 10.0f;
    };

    static MultiPointEnvelopEditor* Create(const rapidxml::xml_node<>* element, const std::string& name,
                                           DeclarativeUI::UIBuilder& builder);
    static void RegisterElements();

    /** `ids`: the `pointCount` point parameters, the segment parameters, then `runningId`. */
    MultiPointEnvelopEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator& builder,
                            const std::vector<std::uint32_t>& ids, std::size_t pointCount, std::uint32_t runningId,
                            std::uint32_t lastActiveId);
    ~MultiPointEnvelopEditor() override;

    void SetAttribute(const Attribute& attribute) { mAttribute = attribute; }
    std::size_t GetPointCount() const { return mPoints.size(); }
    DraggablePoint& GetPoint(std::size_t i) { return *mPoints[i]; }
    BendableSegment& GetSegment(std::size_t i) { return *mSegments[i]; }
    std::size_t GetLastActive() const { return mLastActive; }
    float GetCursorPosition() const { return mCursor; }
    /** "12.000 s" from 10 seconds on, "9500 ms" below. */
    static std::string FormatTime(float seconds);

    void UpdateSegment(std::size_t i);
    void MoveSegment(std::size_t i, int y);
    void WriteSegment(std::size_t i);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void ResizeSmartChildren() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void OnPointDragged(DraggablePoint* point, int id, juce::Point<int> centre) override;
    void OnPointPressed(DraggablePoint* point, int id, juce::Point<int> centre, const juce::MouseEvent& event) override;
    void OnPointDoubleClicked(DraggablePoint* point, int id, const juce::MouseEvent& event) override;
    void OnPointReleased(DraggablePoint* point, int id, juce::Point<int> centre) override;

private:
    void timerCallback() override;
    void AddPoint();
    void ArrangePoints(bool sort);
    void ShowSegments(std::size_t count);
    void InsertPointAt(int x, int y);
    void WritePoint(std::size_t i);
    void WriteActivePoints();
    void WriteInactivePoints();
    void WriteLastActive();
    void UpdateLabels(int x, int y);
    float BendOf(float value) const;
    /** Segments around point `i` follow it. */
    void UpdateSegmentsAround(std::size_t i);
    int CentreY(std::size_t i) const { return mPoints[i]->getY() + kPointSize / 2; }

    static constexpr int kPointSize = 26;
    static constexpr int kSegmentWidth = 22;
    static constexpr int kSegmentHeight = 34;

    Attribute mAttribute;
    std::uint32_t mRunningId;
    std::vector<std::uint32_t> mPointIds;
    std::vector<std::uint32_t> mSegmentIds;
    std::uint32_t mLastActiveId;
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    std::vector<std::unique_ptr<BendableSegment>> mSegments;
    std::size_t mLastActive = 0;
    int mEditedPoint = -1; ///< the point whose drag gesture is open
    EditGesture mPointGesture;
    DeclarativeUI::SmartComponent* mTimeLabel = nullptr;
    DeclarativeUI::SmartComponent* mValueLabel = nullptr;
    DeclarativeUI::SmartComponent* mCursorLabel = nullptr;
    float mCursor = -1.0f;
    int mHeightAtLoad = 0;
    std::vector<float> mVerticalDashes;
    std::vector<float> mHorizontalDashes;
};

} // namespace Velmora::JuceVelmoraLib
