#pragma once
// Records the input actions the application processes, each with the time and step length of
// its step, and a track of camera positions; plays both back later so that a play-through can
// be reproduced frame by frame (timing runs, image sequences).

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/math/BaseCamera.h"
#include "BaseComponents/math/Vector.h"
#include "BaseComponents/input/GameAction.h"

namespace boost::archive {
class binary_oarchive;
}  // namespace boost::archive

namespace poly {
class CheckedBinaryIArchive;
}  // namespace poly

class GameReplayer {
public:
    struct StoredAction {
        float Time = 0.0f;     // application time of the step that processed it
        float Elapsed = 0.0f;  // length of that step
        input::GameAction Action;

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
    };

    struct CameraPos {
        math::vec3 Eye;
        math::vec3 Dir;
        math::vec3 Up;
        math::vec3 LookAt;  // the point the mission's camera control looks at
        float Time = 0.0f;

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
    };

    static constexpr int ModeNew = 0;
    static constexpr int ModeLoaded = 1;
    static constexpr int ModeRecording = 2;

    // Starts from empty arrays: a new recording never carries the last one's actions.
    void StartRecording();
    void RecordAction(float time, const input::GameAction& action, float elapsed);
    void RecordCamera(const math::BaseCamera& camera, const math::vec3& lookAt, float time);

    // Items "Actions" then "Camera". Reading replaces both arrays, rewinds both cursors, lowers
    // the end flag and marks the recording loaded.
    void WriteTo(boost::archive::binary_oarchive& archive) const;
    void ReadFrom(poly::CheckedBinaryIArchive& archive);
    // The same as a binary archive file in `folder`; a file that is not a recording is a
    // common::failure naming it.
    void Save(const poly::PolyContext& folder, const std::wstring& fileName) const;
    void Load(const poly::PolyContext& folder, const std::wstring& fileName);

    // The next recorded action when it is due by `time`. When none is left, raises the end
    // flag and returns false.
    bool NextAction(float time, input::GameAction& action, float& elapsed);
    // Sets the camera to the track interpolated at `time` and gives the look-at point; false
    // when there is nothing to interpolate or the camera is already there.
    bool PlayCamera(math::BaseCamera& camera, math::vec3& lookAt, float time);

    bool IsEnded() const { return m_ended; }
    int GetMode() const { return m_mode; }
    const std::vector<StoredAction>& GetActions() const { return m_actions; }
    const std::vector<CameraPos>& GetCamera() const { return m_camera; }

private:
    std::size_t m_actionCursor = 0;
    std::vector<StoredAction> m_actions;
    std::vector<CameraPos> m_camera;
    std::size_t m_cameraCursor = 0;
    bool m_ended = false;
    int m_mode = ModeNew;
};
