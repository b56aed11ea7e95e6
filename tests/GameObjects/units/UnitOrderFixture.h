#pragma once
// The world of the unit order tests: the unit movement world with orders given through the
// units' own queues, units riding in others as crew or passengers, and a small model built in
// code whose connector locator lies on the unit's axis and which has the four supply boxes.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/models/Model.h"
#include "GameObjects/UnitMovementFixture.h"

namespace ordertest {

using movetest::kTankDesc;
using movetest::RecordingTank;
using movetest::vec3;

using objects::GameObjectCommand;
using objects::GameObjectCommandPtr;

class OrderWorld : public movetest::MovementWorld {
protected:
    // Queues the command on the unit (appended unless told otherwise) and keeps it for reading.
    template <class C>
    common::counted_ptr<C> Give(objects::GameObject& unit, C* command,
                                std::int32_t mode = GameObjectCommand::ModeAppend) {
        const common::counted_ptr<C> kept(command);
        kept->Add(unit, mode);
        return kept;
    }

    // A tank riding in the carrier's crew or among its passengers, off the map; a soldier when
    // told so.
    common::counted_ptr<RecordingTank> Board(objects::Unit& carrier, std::int32_t id, bool crew, bool soldier) {
        const common::counted_ptr<RecordingTank> rider(
            new RecordingTank(kTankDesc, id, objects::Transformation(vec3(), math::AxisY, 0.0f)));
        rider->Finish(managers::GetNullPlayer());
        rider->Flags |= objects::GameObject::Cargo | (soldier ? objects::GameObject::Soldier : 0u);
        objects::Cargo& cargo = crew ? carrier.Crew : carrier.Passengers;
        if (cargo.GetFreePlaces() <= 0) {
            cargo.SetCapacity(cargo.Capacity + 1);
        }
        if (crew) {
            carrier.AddCrew(objects::GameObjectPtr(rider.get()));
        } else {
            carrier.AddPassenger(objects::GameObjectPtr(rider.get()));
        }
        return rider;
    }

    // One bone, one frame, the connector locator 0 at `connector` along x and the groups
    // "boxes_01" to "boxes_04" (groups 0 to 3), each of its own frame.
    static models::ModelPtr MakeModel(float connector) {
        const models::ModelPtr model(new models::Model(L"order_test.mdl"));
        model->RootBone = new models::Bone();
        model->BoneCount = 1;
        for (int i = 0; i < 5; ++i) {
            models::Frame frame;
            frame.BoneId = 0;
            frame.Box = math::box(vec3(0, 0, 0), vec3(1, 1, 1));
            model->Frames.push_back(frame);
        }
        models::Locator locator;
        locator.Name = L"connector";
        locator.Transform.m[3][0] = connector;
        model->Locators.push_back(locator);
        for (int i = 1; i <= 4; ++i) {
            model->Groups.push_back({L"boxes_0" + std::to_wstring(i), {i}});
        }
        model->ComputeBox();
        return model;
    }
};

}  // namespace ordertest
