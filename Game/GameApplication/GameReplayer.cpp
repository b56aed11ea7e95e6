/*
 * Records timed input actions and camera samples into two arrays, stores them in a binary archive
 * and plays them back against a time the caller supplies. Each array has its own cursor, which
 * playback only moves forward; StartRecording and ReadFrom rewind both. NextAction hands out one
 * action a call, while PlayCamera blends the two samples around the given time. Times are expected
 * to rise, both within the arrays and from one playback call to the next.
 */
#include "Game/GameApplication/GameReplayer.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/vector.hpp>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/math/Compare.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/MathSerialization.h"
#include "BaseComponents/poly/ArchiveFailure.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"

namespace {

using boost::serialization::make_nvp;

// An hour of input at the poll rate, or a day of camera samples at 100 frames a second; a file
// claiming more is corrupt.
constexpr std::size_t kMaxActions = std::size_t(1) << 24;
// A day at 100 samples a second is 86400 * 100 = 8,640,000, which fits under this limit of
// 16,777,216.
constexpr std::size_t kMaxCameraSamples = std::size_t(1) << 24;

math::vec3 Lerp(const math::vec3& a, const math::vec3& b, float t) { return a + (b - a) * t; }

}  // namespace

template <class Archive>
void GameReplayer::StoredAction::serialize(Archive& archive, unsigned int /*version*/) {
    // A binary archive keeps no item names, so this order alone decides how the bytes are read
    // back; changing it breaks existing recordings.
    archive& make_nvp("Time", Time);
    archive& make_nvp("Elapsed", Elapsed);
    archive& make_nvp("Action", Action);
}

template <class Archive>
void GameReplayer::CameraPos::serialize(Archive& archive, unsigned int /*version*/) {
    // Time is stored first although it is the last member of the struct, so the two orders must
    // not be confused.
    archive& make_nvp("Time", Time);
    archive& make_nvp("Eye", Eye);
    archive& make_nvp("Dir", Dir);
    archive& make_nvp("Up", Up);
    archive& make_nvp("LookAt", LookAt);
}

void GameReplayer::StartRecording() {
    m_actions.clear();
    m_camera.clear();
    m_actionCursor = 0;
    m_cameraCursor = 0;
    m_ended = false;
    m_mode = ModeRecording;
}

void GameReplayer::RecordAction(float time, const input::GameAction& action, float elapsed) {
    // The braces follow the member order of StoredAction, so elapsed comes before action, unlike
    // in the parameter list.
    m_actions.push_back({time, elapsed, action});
}

void GameReplayer::RecordCamera(const math::BaseCamera& camera, const math::vec3& lookAt,
                                float time) {
    m_camera.push_back({camera.Eye, camera.Dir, camera.Up, lookAt, time});
}

void GameReplayer::WriteTo(boost::archive::binary_oarchive& archive) const {
    archive << make_nvp("Actions", m_actions);
    archive << make_nvp("Camera", m_camera);
}

void GameReplayer::ReadFrom(poly::CheckedBinaryIArchive& archive) {
    // Both arrays are read into locals first, so a read that throws leaves the current recording,
    // cursors and mode as they were.
    std::vector<StoredAction> actions;
    std::vector<CameraPos> camera;
    common::CheckedVector<StoredAction> checkedActions(actions, kMaxActions, L"a recording");
    common::CheckedVector<CameraPos> checkedCamera(camera, kMaxCameraSamples, L"a recording");
    archive >> make_nvp("Actions", checkedActions);
    archive >> make_nvp("Camera", checkedCamera);
    m_actions = std::move(actions);
    m_camera = std::move(camera);
    m_actionCursor = 0;
    m_cameraCursor = 0;
    m_ended = false;
    m_mode = ModeLoaded;
}

void GameReplayer::Save(const poly::PolyContext& folder, const std::wstring& fileName) const {
    poly::BinaryOArchiveFile file(fileName, folder);
    WriteTo(file.archive);
    file.Close();
}

void GameReplayer::Load(const poly::PolyContext& folder, const std::wstring& fileName) {
    poly::ReadMalformedAsFailure(L"Input recording", folder.GetFilePath(fileName), [&] {
        poly::BinaryIArchiveFile file(fileName, folder);
        ReadFrom(file.archive);
    });
}

bool GameReplayer::NextAction(float time, input::GameAction& action, float& elapsed) {
    // The end flag rises on the call after the last action was handed out: with three actions, the
    // fourth successful request for one raises it.
    if (m_actionCursor >= m_actions.size()) {
        m_ended = true;
        return false;
    }
    const StoredAction& next = m_actions[m_actionCursor];
    // Not due yet: the cursor stays, and the same action is offered on a later call. Several
    // actions may be due at once, so a caller takes them by calling until false.
    if (time < next.Time) {
        return false;
    }
    action = next.Action;
    elapsed = next.Elapsed;
    ++m_actionCursor;
    return true;
}

bool GameReplayer::PlayCamera(math::BaseCamera& camera, math::vec3& lookAt, float time) {
    if (m_cameraCursor >= m_camera.size()) {
        return false;
    }
    // Stops at the first sample whose Time is not before `time`; the sample before it is then the
    // other end of the blend.
    while (time > m_camera[m_cameraCursor].Time) {
        if (++m_cameraCursor >= m_camera.size()) {
            return false;
        }
    }
    // At or before the first sample there is no earlier one to blend from.
    if (m_cameraCursor == 0) {
        return false;
    }
    const CameraPos& a = m_camera[m_cameraCursor - 1];
    const CameraPos& b = m_camera[m_cameraCursor];
    // Samples with nearly the same time would make the division below blow up.
    if (math::IsEqual(a.Time, b.Time, math::Epsilon)) {
        return false;
    }
    // With samples at 2.0 and 2.5 and a time of 2.1, t is 0.1 / 0.5 = 0.2.
    const float t = (time - a.Time) / (b.Time - a.Time);
    const math::vec3 eye = Lerp(a.Eye, b.Eye, t);
    const math::vec3 dir = Lerp(a.Dir, b.Dir, t);
    const math::vec3 up = Lerp(a.Up, b.Up, t);
    // When the view already matches, lookAt is left unwritten too, so callers must use it only
    // after true.
    if (math::IsEqual(camera.Eye, eye, math::Epsilon) && math::IsEqual(camera.Dir, dir, math::Epsilon) &&
        math::IsEqual(camera.Up, up, math::Epsilon)) {
        return false;
    }
    lookAt = Lerp(a.LookAt, b.LookAt, t);
    camera.SetView(eye, dir, up);
    camera.UpdateFrustum();
    return true;
}
