#pragma once
// Trenches built in code: straight runs along x with positions at given distances, linked as a
// test needs; the links are let go at the end, so that linked trenches do not hold each other.

#include <initializer_list>
#include <vector>

#include "BaseComponents/math/Vector.h"
#include "GameComponents/GameObjects/infantry/Trench.h"

namespace trenchtest {

using math::vec3;
using objects::Trench;
using objects::TrenchPtr;

class TrenchSet {
public:
    ~TrenchSet() {
        for (const TrenchPtr& trench : made) {
            trench->ReleaseAll();
        }
    }

    // A straight trench of one segment from `from` along +x, `length` long, width 1, depth 1.5,
    // with free positions at the distances given.
    TrenchPtr Straight(std::int32_t id, const vec3& from, float length, std::initializer_list<float> distances) {
        const TrenchPtr trench(new Trench());
        trench->Id = id;
        trench->Width = 1.0f;
        trench->Depth = 1.5f;
        trench->Length = length;
        trench->Segments.push_back(
            Trench::TrenchSegment{from, vec3(length, 0.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f), length});
        for (const float distance : distances) {
            Trench::TrenchPosition position;
            position.Position = from + vec3(distance, 0.0f, 0.0f);
            position.Distance = distance;
            trench->Positions.push_back(position);
        }
        trench->Box = math::box(from + vec3(length / 2.0f, 0.0f, 0.0f), vec3(length / 2.0f + 1.0f, 2.0f, 1.0f));
        made.push_back(trench);
        return trench;
    }

    // A link from `a` at distance `atA` to `b` at distance `atB`, on `a` only.
    static void Link(const TrenchPtr& a, float atA, const TrenchPtr& b, float atB) {
        Trench::Connection link;
        link.Distance = atA;
        link.TrenchDistance = atB;
        link.SetTrench(b);
        a->Connections.push_back(link);
    }
    // Both ways.
    static void LinkBoth(const TrenchPtr& a, float atA, const TrenchPtr& b, float atB) {
        Link(a, atA, b, atB);
        Link(b, atB, a, atA);
    }

    // Every position of the trench held by a soldier of that id.
    static void Fill(const TrenchPtr& trench, std::int32_t id) {
        for (Trench::TrenchPosition& position : trench->Positions) {
            position.Object = id;
        }
    }

    std::vector<TrenchPtr> made;
};

}  // namespace trenchtest
