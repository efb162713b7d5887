/*
 * Turns the bound parameters of one partial into rows of floats and draws them as a surface with
 * fixed-function OpenGL. Create expands the ids so that the position of an id in mParamIds tells
 * its role, and UpdateViewFromModel sorts a change by that position into camera, partial or play
 * state. LoadSlices copies the selected partial's data blocks into mSlices and sets mLastSlice,
 * the index of the last valid row, which RenderOpenGL reads to know how many bands to draw. The
 * partial must be known before slices or play state can be read, as both are found by its index.
 */
#include "jucevelmoralib/src/widgets/quenlar/ThreeDWaveDisplay.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <juce_opengl/juce_opengl.h>

#include "basictools/CException.h"
#include "jucevelmoralib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucevelmoralib/src/DeclarativeUI/UIBuilder.h"
#include "jucevelmoralib/src/widgets/WidgetAttributes.h"
#include "log/Log.h"

// GLU's camera: declared here, as GLU's header would bring the system GL header next to JUCE's.
extern "C" void gluLookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ,
                          double upX, double upY, double upZ);

namespace Velmora::JuceVelmoraLib {

using namespace DeclarativeUI;
using namespace juce::gl;

namespace {

const std::string kElementThreeDWaveDisplay = "3dwavedisplay";

constexpr const char* kCreateLocation = "Velmora::JuceVelmoraLib::ThreeDWaveDisplay::Create";
// A slice block of 448 bytes is 112 floats: float 0 is tested by LoadSlices, and floats 16 to 39
// are the 24 values drawn.
constexpr int kFirstShownFloat = 16;
// The play state of 288 bytes is 72 floats, six for each of the twelve partials.
constexpr int kPlayRecordFloats = 6;

/** The floats of a data value; empty when its size is not `size`. */
std::vector<float> Floats(const std::string& data, std::size_t size)
{
    // The exact size is checked before the copy, so callers may index the result up to the size
    // they asked for, and need test only for empty.
    if (data.size() != size)
        return {};
    std::vector<float> floats(size / sizeof(float));
    std::memcpy(floats.data(), data.data(), size);
    return floats;
}

} // namespace

void ThreeDWaveDisplay::RegisterElements()
{
    ElementTable::Instance().RegisterElement(
        kElementThreeDWaveDisplay,
        [](const rapidxml::xml_node<>* element, const std::string& name, UIBuilder& builder) {
            return Create(element, name, builder);
        },
        AttributeNames{}.Add(CommonComponentAttributeNames()).Add(ParameterAttributeNames()).Add({kBackgroundKey}));
}

ThreeDWaveDisplay* ThreeDWaveDisplay::Create(const rapidxml::xml_node<>* element, const std::string& name,
                                             UIBuilder& builder)
{
    const SmartComponentAttribute& record = builder.GetRootAttribute();
    const ParametersAttribute params = GetParametersAttribute(element, name, record);
    // Positions 0 to 8 must exist: six camera values, the partial, the play state and the first id
    // of the slice block.
    if (params.mIds.size() < static_cast<std::size_t>(kSlicePos + 1))
        HARVEN_THROW_AT("[3dwavedisplay] nine parameters required for " + name, kCreateLocation);
    const WidgetAttributeReader reader(element, record, true);
    const std::string image = reader.ConstantText(kBackgroundKey);
    // The last id given is the start of a run of 51 * 12 = 612 consecutive ids. It is dropped here
    // and comes back as last + 0, so nine given ids become 8 + 612 = 620.
    std::vector<std::uint32_t> ids(params.mIds.begin(), params.mIds.end() - 1);
    const std::uint32_t last = params.mIds.back();
    for (std::uint32_t k = 0; k < kSliceCount * kPartialCount; ++k)
        ids.push_back(last + k);
    // The constructor gets no image name, because the image is added below where a failure can be
    // reported. The unique_ptr frees the display if that throws; release() then hands it to the
    // caller.
    auto display = std::make_unique<ThreeDWaveDisplay>(name, builder, ids, std::string());
    if (!image.empty() && !display->AddImage(kBackgroundKey, image, true))
        HARVEN_THROW_AT("Can't find image " + image + " for 3dwavedisplay " + name, kCreateLocation);
    return display.release();
}

ThreeDWaveDisplay::ThreeDWaveDisplay(const std::string& name, IParameterControllerGenerator& builder,
                                     const std::vector<std::uint32_t>& ids, const std::string& backgroundImage)
    : SmartComponent(name), IViewControlled(&builder, ids, this), mParamIds(ids)
{
    // LoadSlices does arithmetic from the id at kSlicePos, so a caller that builds the ids itself
    // must supply the whole block too.
    if (mParamIds.size() < static_cast<std::size_t>(kSlicePos + kSliceCount * kPartialCount))
        HARVEN_THROW("[3dwavedisplay] the slice block is incomplete for " + name);
    if (!backgroundImage.empty())
        AddImage(kBackgroundKey, backgroundImage, true);
    RegisterSlot<void()>("Update", e_void_void, [this] { LoadSlices(); });
}

ThreeDWaveDisplay::~ThreeDWaveDisplay() = default;

void ThreeDWaveDisplay::LoadSlices()
{
    // Reset first, so that leaving early or finding no valid slice leaves no surface to draw.
    mLastSlice = -1;
    // Without a partial there is no block of slices to show.
    if (!HasPartial())
        return;
    for (int s = 0; s < kSliceCount; ++s) {
        // The block is ordered by partial, then slice: partial index 2, slice 3 is id 51 * 2 + 3 =
        // 105 after the first.
        const std::uint32_t id = mParamIds[kSlicePos] + static_cast<std::uint32_t>(kSliceCount * mSelectedPartial + s);
        const std::vector<float> floats = Floats(GetBindingController(id)->GetDataValue(), kSliceDataSize);
        // The first block with a wrong size or a leading float other than 1 ends the load, so the
        // valid rows run from 0 to mLastSlice without a gap. Rows after it keep their old values,
        // which RenderOpenGL does not reach.
        if (floats.empty() || floats[0] != 1.0f)
            break;
        ++mLastSlice;
        std::copy_n(floats.begin() + kFirstShownFloat, kValueCount, mSlices[static_cast<std::size_t>(s)].begin());
    }
}

void ThreeDWaveDisplay::UpdateViewFromModel(std::uint32_t paramId)
{
    // Ids that are not bound here are ignored. A change in the slice block matches no branch
    // below; those rows are read again by the Update slot or by a change of partial.
    const auto found = std::find(mParamIds.begin(), mParamIds.end(), paramId);
    if (found == mParamIds.end())
        return;
    const auto k = static_cast<int>(found - mParamIds.begin());
    IParameterController* param = GetBindingController(paramId);
    if (k < kPartialPos) {
        // Stretches 0..1 to the range -1..1 of a camera coordinate: 0.5 gives 0 and 0.25 gives
        // -0.5.
        mView[static_cast<std::size_t>(k)] = 2.0f * param->GetValue() - 1.0f;
    } else if (k == kPartialPos) {
        // Item 0 becomes -1, which HasPartial rejects; item 1 is partial index 0.
        mSelectedPartial = param->GetCurrentItem() - 1;
        LoadSlices();
    } else if (k == kPlayStatePos) {
        const std::vector<float> f = Floats(param->GetDataValue(), kPlayStateSize);
        // Without a partial the record offset below would be negative.
        if (f.empty() || !HasPartial())
            return;
        const auto r = static_cast<std::size_t>(kPlayRecordFloats * mSelectedPartial);
        // The record of partial index 2 starts at float 12, so its slice position is float 16 and
        // its level float 17. A position of 1.0 would give slice 51, hence the limit to 50.
        mPlayingSlice = std::min(static_cast<int>(f[r + 4] * static_cast<float>(kSliceCount)), kSliceCount - 1);
        mPlayingLevel = f[r + 5];
        if (isShowing())
            repaint();
    }
}

void ThreeDWaveDisplay::UpdateAfterChildrenLoading()
{
    // The ids are taken in order, so the partial at position 6 is set before the play state at
    // position 7 picks its record.
    for (std::uint32_t id : mParamIds)
        UpdateViewFromModel(id);
    // Clears the rows before a fresh load, so a row without a valid slice reads as zeros.
    for (auto& row : mSlices)
        row.fill(0.0f);
    LoadSlices();
}

float ThreeDWaveDisplay::BandLevel(int j) const
{
    // The playing band goes from 0.5 at level 0 to 1.0 at level 1; a level of 0.2 gives 0.6. Band
    // 0 at level 0 counts as not playing, since that is also the state before any play data has
    // arrived, and gets the full 1.0.
    if (j == mPlayingSlice && (j != 0 || mPlayingLevel != 0.0f))
        return (mPlayingLevel + 1.0f) * 0.5f;
    return 1.0f;
}

void ThreeDWaveDisplay::DrawBackground(void* context)
{
    juce::Image* image = GetImage(kBackgroundKey);
    auto* root = mOpenGLContext != nullptr ? mOpenGLContext->root : nullptr;
    // With no image the black of the preceding clear stays as the background.
    if (image == nullptr || root == nullptr)
        return;
    auto& gl = *static_cast<juce::OpenGLContext*>(context);
    const float scale = static_cast<float>(gl.getRenderingScale());
    // Into the window's own frame buffer, under the surface drawn next.
    std::unique_ptr<juce::LowLevelGraphicsContext> target(juce::createOpenGLGraphicsContext(
        gl, 0, juce::roundToInt(scale * static_cast<float>(root->getWidth())),
        juce::roundToInt(scale * static_cast<float>(root->getHeight()))));
    if (target == nullptr)
        return;
    juce::Graphics g(*target);
    // The target is sized in physical pixels while positions are in logical ones, so the scale
    // goes on the transform and the rectangle stays unscaled.
    g.addTransform(juce::AffineTransform::scale(scale));
    const juce::Point<int> at = getScreenPosition() - root->getScreenPosition();
    g.drawImage(*image, juce::Rectangle<float>(static_cast<float>(at.x), static_cast<float>(at.y),
                                               static_cast<float>(getWidth()), static_cast<float>(getHeight())));
}

// Runs in the editor's OpenGL render walk, which holds the message thread while it walks the tree,
// so the members read here do not change underneath.
void ThreeDWaveDisplay::RenderOpenGL()
{
    void* context = mOpenGLContext != nullptr ? mOpenGLContext->context : nullptr;
    if (context == nullptr || juce::OpenGLContext::getCurrentContext() == nullptr) {
        // The render walk can come here again and again, so the warning is logged once per
        // display.
        if (!mMissingContextLogged) {
            mMissingContextLogged = true;
            CLog::Instance()->Log("gui", CLog::kLevelWarning, "3dwavedisplay ", getName().toStdString(),
                                  ": no OpenGL context, nothing drawn");
        }
        return;
    }
    auto* root = mOpenGLContext->root;
    // Leaves before any OpenGL state is touched, so there is nothing to restore.
    if (!isVisible() || root == nullptr)
        return;
    auto& gl = *static_cast<juce::OpenGLContext*>(context);
    const double scale = gl.getRenderingScale();
    const juce::Point<int> at = getScreenPosition() - root->getScreenPosition();
    // Only this component's rectangle of the window: viewport for the drawing, scissor for the clear.
    const int vx = juce::roundToInt(scale * at.x);
    // OpenGL counts y from the bottom of the window. In a root 600 high, a component at y 100 with
    // height 200 starts at 600 - 200 - 100 = 300, or 600 at scale 2.
    const int vy = juce::roundToInt(scale * (root->getHeight() - getHeight() - at.y));
    const int vw = juce::roundToInt(scale * getWidth());
    const int vh = juce::roundToInt(scale * getHeight());
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The background is flat: no depth, so the surface is drawn over all of it.
    glDisable(GL_DEPTH_TEST);
    DrawBackground(context);
    // JUCE's renderer works with its own shader, buffers, texture, blending and viewport.
    // Fixed-function lighting needs program 0, and the viewport must be this component's again.
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    glViewport(vx, vy, vw, vh);
    glEnable(GL_DEPTH_TEST);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The camera goes on the projection matrix with no perspective, so distance does not shrink
    // the picture. What falls outside the -1..1 clip cube around the eye is cut off.
    gluLookAt(mView[0], mView[1], mView[2], mView[3], mView[4], mView[5], 0.0, 1.0, 0.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat light[] = {1.0f, 1.0f, 1.0f, 1.0f};
    // A light position is transformed by the modelview matrix of the moment. That is the identity
    // here, so the light stays put relative to the surface while the camera moves.
    glLightfv(GL_LIGHT0, GL_POSITION, light);

    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLineWidth(2.0f);
    // With lighting on, the colour comes from the material and not from glColor.
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    glBegin(GL_LINES);
    glVertex3d(0.0, 0.0, 0.0);
    glVertex3d(1.0, 0.0, 0.0);
    glVertex3d(0.0, 0.0, 0.0);
    glVertex3d(0.0, 1.0, 0.0);
    glVertex3d(0.0, 0.0, 0.0);
    glVertex3d(0.0, 0.0, 1.0);
    glEnd();
    glLineWidth(0.5f);
    glBegin(GL_LINES);
    for (int i = 0; i < kValueCount; ++i) {
        // Dividing by 23 puts the first of the 24 ticks at 0 and the last at 1, level with the
        // columns of the surface.
        const double x = static_cast<double>(i) / 23.0;
        glVertex3d(x, 0.0, 0.0);
        glVertex3d(x, 0.0, -0.02);
    }
    glEnd();

    const int n = mLastSlice;
    // The index of the last row equals the number of bands between rows, so a single slice has no
    // band to draw.
    if (n >= 1) {
        const GLfloat ambient[] = {0.0f, 0.0f, 0.9f, 1.0f};
        const GLfloat specular[] = {0.0f, 0.0f, 0.5f, 0.5f};
        for (int j = 0; j < n; ++j) {
            // Depth is shared out over the loaded rows, so the surface always reaches from 0 to 1:
            // with five rows n is 4, and band 1 runs from 0.25 to 0.5.
            const float z0 = static_cast<float>(j) / static_cast<float>(n);
            const float z1 = static_cast<float>(j + 1) / static_cast<float>(n);
            const GLfloat diffuse[] = {0.0f, BandLevel(j), 0.0f, 0.5f};
            glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
            glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
            glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
            glMaterialf(GL_FRONT, GL_SHININESS, 120.0f);
            glBegin(GL_QUAD_STRIP);
            const auto& front = mSlices[static_cast<std::size_t>(j)];
            const auto& back = mSlices[static_cast<std::size_t>(j + 1)];
            for (int k = 0; k < kValueCount; ++k) {
                const float x = static_cast<float>(k) / 23.0f;
                // A quad strip takes its vertices in pairs across the band, back then front, so 24
                // pairs make 23 quads.
                glVertex3f(x, back[static_cast<std::size_t>(k)], z1);
                glVertex3f(x, front[static_cast<std::size_t>(k)], z0);
            }
            glEnd();
        }
    }

    // Leave the state as the editor's own 2-D drawing expects it.
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The viewport was narrowed to this component and has to cover the whole window again.
    glViewport(0, 0, juce::roundToInt(scale * root->getWidth()), juce::roundToInt(scale * root->getHeight()));
}

} // namespace Velmora::JuceVelmoraLib
