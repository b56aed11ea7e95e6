#pragma once
// A leaf of the object tree: one 32 x 32 unit sector of the map and every map object whose
// bounds overlap it. The map keeps the box's vertical extent around the objects: it grows at
// once when an object reaches outside it and is fitted again lazily (RefitHeight).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <limits>
#include <span>
#include <vector>

#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Matrix.h"
#include "GameComponents/map/MapObject.h"
#include "GameComponents/map/ObjectBuckets.h"

namespace map {

class ObjectQuadTree;

// What a sector keeps of an object beside the object itself: its id and its placement as the map
// filed it. An object whose placement changes is filed again (GameMap::UpdateObject, from its
// ApplyChanges), so these copies are its current ones, and a query reads them instead of calling
// the object for every object of a sector.
//
// A query may pass over an object whose world box, widened by MarginFor the query, misses its
// shape. The objects' own tests run in their local space and accept only what comes within their
// tolerance (math::Epsilon, scaled up a little for very short segments) and their rounding of the
// coordinates: both stay far below the margin at any scale of the map.
struct PlacedBox {
    math::box World;      // the local bounds under the world matrix (math::box::Transform)
    float Margin = 0.0f;  // for the box's own coordinates
    std::int32_t Id = 0;

    // For a query whose shape lies within `scale` of the origin on every axis.
    float MarginFor(float scale) const { return Margin + 1e-4f * scale; }
};

// What the object's own test reads of its placement.
struct PlacedFrame {
    math::box Local;
    math::mat4x4 Inverse;
};

struct PlacedObject {
    PlacedBox Box;
    PlacedFrame Frame;
    // How far within a sphere's radius the world box's centre must lie for the object's own
    // test to accept the sphere for certain (SurelyMeetsSphere), or infinity: a frame that does
    // not undo the world matrix as a rotation and a translation would, or a box of negative
    // size, is never certain.
    float SureSlack = 0.0f;

    // For a sphere whose centre lies within `scale` of the origin on every axis: true only where
    // Frame.Local.IntersectsSphere of the centre in the local space is true.
    bool SurelyMeetsSphere(const math::vec4& sphere, float scale) const;
};

// Where a sector lies among the sectors an object is filed in, which make a rectangle of
// columns and rows: on its first or last column, its first or last row. A sector of an object
// filed in one sector lies on all four; a query that meets an object in several sectors reports
// it from one of them alone (ObjectLeaf::EdgesNeeded).
inline constexpr std::uint32_t kFirstColumn = 0x1;
inline constexpr std::uint32_t kLastColumn = 0x2;
inline constexpr std::uint32_t kFirstRow = 0x4;
inline constexpr std::uint32_t kLastRow = 0x8;
inline constexpr std::uint8_t kEveryEdge = 0xF;

// A sector's record of one of its objects: all that a query reads of every object it passes
// over, in one place.
struct SectorMember {
    PlacedBox Box;
    MapObject* Object = nullptr;
    float SureSlack = 0.0f;  // the placement's (PlacedObject::SureSlack)
    // The edge bits of this sector among the object's; kEveryEdge where the object's
    // sectors do not make a whole rectangle, so that every one of them reports it.
    std::uint8_t Edges = kEveryEdge;

    // Whether this sector reports the object to a query that needs the edges `need`
    // (ObjectLeaf::EdgesNeeded).
    bool ReportedFor(std::uint32_t need) const { return (Edges & need) == need; }
};

// What a sector's record of an object tells of a sphere (its centre in the first three lanes of
// `centre`) by the world box alone: whether the object may meet it (Near) and whether it surely
// does (Sure), as PlacedObject::SurelyMeetsSphere answers. Made without a branch: whether a box
// meets a sphere is not foreseeable.
//
// Near is false only where a comparison says so, as the objects' own tests pass over an object
// (a NaN leaves the decision to them): where the box widened by the margin on every axis misses
// the sphere's cube, and, for a rigid placement (a finite SureSlack), where the box's nearest
// point lies farther than the radius and twice the margin from the centre, which leaves out the
// boxes in the cube's corners. The placement carries the point of the local box that the
// object's own test accepts to a point of the world box as far from the centre, moved by the
// rounding and the frame's tolerance by less than the margin on each axis, so by less than
// twice the margin in all.
struct SphereVerdict {
    bool Near;
    bool Sure;
};

// Lanes x, y and z added in that order, as x + y + z is.
[[gnu::always_inline]] inline float SumXyz(__m128 v) {
    return _mm_cvtss_f32(_mm_add_ss(_mm_add_ss(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1))), _mm_movehl_ps(v, v)));
}

// How near the world box's centre a sphere's centre must lie for a placement of that SureSlack
// to be sure of the sphere.
[[gnu::always_inline]] inline float SureReach(float radius, float sureSlack, float scale) {
    return 0.999f * radius - sureSlack - 1e-4f * scale;
}

[[gnu::always_inline]] inline SphereVerdict AskWorldBox(const PlacedBox& box, float sureSlack, __m128 centre,
                                                         float radius, float scale) {
    static_assert(offsetof(PlacedBox, World) == 0 && offsetof(math::box, Size) == 3 * sizeof(float) &&
                      sizeof(PlacedBox) >= 7 * sizeof(float),
                  "the box's origin and size are read as rows of four floats within the record");
    const __m128 origin = _mm_loadu_ps(&box.World.Origin.x);
    const __m128 size = _mm_loadu_ps(&box.World.Size.x);
    const float margin = box.MarginFor(scale);
    const float reach = radius + margin;
    const __m128 offset = _mm_sub_ps(centre, origin);
    const __m128 apart = _mm_andnot_ps(_mm_set1_ps(-0.0f), offset);
    const bool away = (_mm_movemask_ps(_mm_cmpgt_ps(apart, _mm_add_ps(size, _mm_set1_ps(reach)))) & 7) != 0;
    const __m128 gap = _mm_max_ps(_mm_setzero_ps(), _mm_sub_ps(apart, size));
    const float far = reach + margin;
    const bool beyond = (SumXyz(_mm_mul_ps(gap, gap)) > far * far) & (sureSlack < std::numeric_limits<float>::infinity());
    const float sure = SureReach(radius, sureSlack, scale);
    const bool inside = (sure > 0.0f) & (SumXyz(_mm_mul_ps(offset, offset)) <= sure * sure);
    return SphereVerdict{!(away | beyond), inside};
}

inline bool PlacedObject::SurelyMeetsSphere(const math::vec4& sphere, float scale) const {
    return AskWorldBox(Box, SureSlack, _mm_loadu_ps(&sphere.x), sphere.w, scale).Sure;
}

// The object's bounds and id under the placement of `state`.
PlacedObject PlacementOf(const MapObject& object, const ObjectState& state);

// A line's worth of alignment, so that what every query reads of a sector (its members' array
// and where each kind's run starts) lies in the record's first line.
struct alignas(64) ObjectLeaf {
    // Files the object (once; filing it again takes its new placement) and, when the world box's
    // vertical range reaches outside the box's, widens it to their union and the tree's nodes
    // above the leaf with it.
    // `edges` are the sector's edge bits among the object's sectors.
    void AddObject(const MapObjectPtr& object, const PlacedObject& placement, ObjectQuadTree& tree,
                   std::uint8_t edges = kEveryEdge);
    void RemoveObject(const MapObjectPtr& object, ObjectQuadTree& tree);
    // The new placement of the object at its place `at` in Objects.ByKind, the vertical range
    // widened as AddObject widens it.
    void Refile(std::size_t at, const PlacedObject& placement, ObjectQuadTree& tree);
    // Fits the vertical range to the objects' world boxes, or to seaLevel at both ends without
    // objects; true when an end moved by more than math::Epsilon.
    bool RefitHeight(float seaLevel);

    // The edge bits a member must have for this sector to report its object to a query
    // centred in the column and row given (which may lie off the map): of the object's sectors,
    // the one nearest that column and row, counted in columns and rows, reports it.
    std::uint32_t EdgesNeeded(std::int32_t column, std::int32_t row) const {
        return EdgesNeededOf(Column, Row, column, row);
    }
    // The same of the sector in the column and row given first.
    static std::uint32_t EdgesNeededOf(std::int32_t sectorColumn, std::int32_t sectorRow, std::int32_t column,
                                       std::int32_t row) {
        return (column < sectorColumn ? kFirstColumn : column > sectorColumn ? kLastColumn : 0u) |
               (row < sectorRow ? kFirstRow : row > sectorRow ? kLastRow : 0u);
    }

    // Widens the vertical range, and the tree's nodes above the leaf, to hold the placement.
    void WidenTo(const PlacedObject& placement, ObjectQuadTree& tree);

    // Entry i of both is Objects.ByKind[i] with its placement: the members every query reads
    // apart from the frames that only the objects it may meet need.
    std::vector<SectorMember> Members;
    // The sector's column and row in its tree (ObjectQuadTree::LeafRectangle's), as the tree
    // was last built.
    std::int16_t Column = 0;
    std::int16_t Row = 0;
    ObjectBuckets Objects;
    std::vector<PlacedFrame> PlacedFrames;
    math::box Box;

    // When the sector's units last changed: a unit filed here, re-filed or taken out, or one
    // filed here that tells of a new sphere (MarkUnitsChanged), takes a new value of a clock
    // shared by every sector, so that a unit query that read the clock at UnitsClock() and
    // finds no sector it walks stamped later would find what it found then. A new sector's is
    // taken when it is made.
    std::uint64_t UnitsStamp = NextUnitsStamp();
    void MarkUnitsChanged() { UnitsStamp = NextUnitsStamp(); }
    static std::uint64_t UnitsClock() { return StampClock().load(std::memory_order_relaxed); }
    // A new value of the clock, for stamping several sectors at once.
    static std::uint64_t NextUnitsStamp() { return StampClock().fetch_add(1, std::memory_order_relaxed) + 1; }

private:
    static std::atomic<std::uint64_t>& StampClock() {
        static std::atomic<std::uint64_t> clock{0};
        return clock;
    }
};

// What a query of every kind reads of an occupied sector in its walk over rows, kept by the tree
// in row order apart from the sectors' records (a row's sectors lie in one or two lines, where
// each record takes three): the sector's members, as ObjectLeaf::Members holds them, and its
// column and row. The tree brings it up to date whenever the sector's members change
// (ObjectQuadTree::NoteOccupancy).
struct SectorFront {
    const SectorMember* Members = nullptr;
    std::uint32_t Count = 0;
    std::int16_t Column = 0;
    std::int16_t Row = 0;

    std::uint32_t EdgesNeeded(std::int32_t column, std::int32_t row) const {
        return ObjectLeaf::EdgesNeededOf(Column, Row, column, row);
    }
};

// The lowest and highest y of the objects' world boxes (their current states); false, leaving
// both alone, for no objects.
bool GetObjectsHeightRange(std::span<MapObject* const> objects, float& lowest, float& highest);

}  // namespace map
