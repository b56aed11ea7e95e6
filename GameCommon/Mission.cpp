#include "GameCommon/Mission.h"

#include "BaseComponents/Singleton.h"
#include "BaseComponents/StringTable.h"
#include "GameCommon/MessageTable.h"
#include "GameComponents/descs/DescSetup.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/managers/TimeManager.h"

Mission& Mission::Instance() { return common::Singleton<Mission>::Instance(); }

Mission::Mission() : MissionTimer(false), m_targetPoint(0.0f, 0.0f, 0.0f) {}

void Mission::Initialize() {
    // Before the clocks start: loading the descs is start-up time.
    descs::InitializeDescs();
    MessageTable::Instance().Initialize(common::StringTable::Instance().language);
    managers::EventManager::Instance().ConnectParticleLog();
    managers::TimeManager::Instance().Resync();
    MissionTimer.Resync();
}

void Mission::Clear() {
    Name.clear();
    WaitingForTurn = false;
}

void Mission::UpdateTime() {
    managers::TimeManager::Instance().Update();
    MissionTimer.Update();
}

void Mission::StepTime(float dt) {
    managers::TimeManager::Instance().UpdateWithTime(dt);
    MissionTimer.StepFixed(dt);
    MissionTimer.Update();
}

void Mission::SetFixedStep(bool on) {
    managers::TimeManager::Instance().GetTimer().SetFixedMode(on);
    MissionTimer.SetFixedMode(on);
}

void Mission::RefreshMessageIds() {
    const MessageTable& table = MessageTable::Instance();
    std::erase_if(MessageIDs, [&table](std::int32_t id) { return table.Find(id) == nullptr; });
    for (const MessageData& record : table.Records) {
        if (record.Share) {
            MessageIDs.insert(record.ID);
        }
    }
}

math::vec3 Mission::GetCameraTargetPoint() { return m_targetPoint; }

void Mission::SetCameraTargetPoint(const math::vec3& point) { m_targetPoint = point; }
