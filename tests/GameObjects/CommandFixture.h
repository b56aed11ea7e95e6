#pragma once
// The world of the command tests: a built map, recorders entered into it (so that records find
// them by id), the log written to the test's folder, and a step that runs an object's Live at
// the next epoch.

#include <cstdint>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/core/GameObjectCommand.h"
#include "GameComponents/map/GameMap.h"
#include "GameObjects/ObjectFixture.h"
#include "support/LogCapture.h"
#include "support/RecordingObject.h"
#include "support/TestGameMap.h"

namespace objtest {

using testsupport::Recorder;

class CommandWorld : public ObjectWorld {
protected:
    CommandWorld() : gameMap(map::GameMap::Instance()), log(dir / "log.txt") { testsupport::BuildTestMap(gameMap); }
    ~CommandWorld() override {
        for (const common::counted_ptr<Recorder>& recorder : recorders) {
            recorder->Steps.clear();
            recorder->OrderQueue.clear();
            recorder->StateQueue.clear();
        }
        gameMap.Clear();
    }

    // A recorder on the map, owned by the player.
    common::counted_ptr<Recorder> AddRecorder(std::int32_t id, const objects::PlayerPtr& owner) {
        const common::counted_ptr<Recorder> recorder = Make<Recorder>(kEffectDesc, id, owner);
        gameMap.AddObject(map::MapObjectPtr(recorder.get()));
        gameMap.FlushAddedObjects();
        recorders.push_back(recorder);
        return recorder;
    }

    // One Live of the object at the next epoch.
    void Step(objects::GameObject& object) { object.Live(++epoch); }
    void Steps(objects::GameObject& object, std::int32_t n) {
        for (std::int32_t i = 0; i < n; ++i) {
            Step(object);
        }
    }

    // The log's lines so far, without the separator after the (empty) stamps.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        const std::string text = log.Contents();
        std::size_t start = 0;
        for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            lines.push_back(text.substr(start + 1, end - start - 1));
            start = end + 1;
        }
        return lines;
    }

    map::GameMap& gameMap;
    testsupport::LogCapture log;
    std::vector<common::counted_ptr<Recorder>> recorders;
    std::int32_t epoch = 0;
};

}  // namespace objtest
