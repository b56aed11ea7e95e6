#pragma once
// A LinearFunc laid out for evaluation at many points: its node times sorted and without
// repeats (the breaks), and for each stretch between two breaks the value and slope the curve
// has there. A value then costs a count of the breaks at or below x and one multiply-add,
// instead of a search through the nodes and a division. Built from any node list (unsorted and
// repeated times of damaged files included), it gives what LinearFunc::Evaluate gives at every
// number x, up to the rounding of the slope.

#include <emmintrin.h>

#include <cstddef>
#include <vector>

#include "BaseComponents/math/LinearFunc.h"

namespace math {

template <class T>
class LinearPieces {
public:
    struct Piece {
        T Value{};  // at From
        T Slope{};  // per unit of x; 0 where the curve is constant
        float From = 0.0f;
    };

    // What evaluation reads, copied into locals by loops over many points: the view stays
    // valid until the next Build.
    struct Table {
        const float* Breaks = nullptr;  // ascending
        std::size_t BreakCount = 0;
        const Piece* Pieces = nullptr;  // BreakCount + 1 of them

        // The number of breaks at or below x: 0 before the first break and for NaN.
        std::size_t PieceAt(float x) const {
            std::size_t k = 0;
            for (std::size_t i = 0; i < BreakCount; ++i) {
                k += Breaks[i] <= x ? 1 : 0;
            }
            return k;
        }
        // PieceAt in each of four lanes.
        __m128i PiecesAt(__m128 x) const {
            __m128i k = _mm_setzero_si128();
            for (std::size_t i = 0; i < BreakCount; ++i) {
                // A true comparison is -1 in every bit.
                k = _mm_sub_epi32(k, _mm_castps_si128(_mm_cmple_ps(_mm_set1_ps(Breaks[i]), x)));
            }
            return k;
        }
        T Evaluate(float x) const {
            const Piece& piece = Pieces[PieceAt(x)];
            return piece.Value + piece.Slope * (x - piece.From);
        }
    };

    LinearPieces() = default;
    explicit LinearPieces(const LinearFunc<T>& curve) { Build(curve); }
    // The table gives pointers into this object: copies build their own.
    LinearPieces(const LinearPieces&) = delete;
    LinearPieces& operator=(const LinearPieces&) = delete;

    // Lays the curve out anew; the storage of earlier builds is reused.
    void Build(const LinearFunc<T>& curve);

    const Table& GetTable() const { return m_table; }
    T Evaluate(float x) const { return m_table.Evaluate(x); }
    std::size_t GetPieceCount() const { return m_pieces.size(); }

private:
    std::vector<float> m_breaks;
    std::vector<Piece> m_pieces;  // one more than the breaks that are numbers
    Table m_table;
};

extern template class LinearPieces<float>;
extern template class LinearPieces<color4>;

}  // namespace math
