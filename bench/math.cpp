// The math kernels of placement, drawing and picking against plain loops doing the same work:
// a 4x4 product, a point transform over 100k points and a ray-box test. Each reports the time
// per operation ("per_op").
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Ray.h"
#include "BaseComponents/math/Vector.h"

namespace {

// Times pairs of benchmarks, a library call beside a handwritten loop. The matrices, points and
// rays come from fixed formulas and are built before the timed loop, so both sides of a pair work
// on the same input in every run. The results pass through DoNotOptimize, with ClobberMemory for
// arrays, so that the compiler cannot drop the work. Each body ends by telling PerOperation how
// many operations one iteration did, which makes the figures of a pair comparable.
constexpr int kPoints = 100000;

// The rate flag divides the operations by the elapsed time and the invert flag turns that into
// seconds per operation: 10 iterations of 100,000 points in 1 ms give 1e9 per second, so 1e-9 s.
// Call it after the timed loop, when state.iterations() holds the full count.
void PerOperation(benchmark::State& state, std::int64_t opsPerIteration) {
    state.counters["per_op"] =
        benchmark::Counter(static_cast<double>(state.iterations() * opsPerIteration),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The translation goes into row 3 because points are row vectors here: the baseline loop's in[3] =
// 1 adds m[3][c] to component c, so the origin lands on (4, -2, 7).
math::mat4x4 SomeMatrix(float angle) {
    math::mat4x4 m;
    m.SetRotationAxis(math::vec3(1, 2, 3), angle);
    m.m[3][0] = 4;
    m.m[3][1] = -2;
    m.m[3][2] = 7;
    return m;
}

void BM_MultiplyMatrix(benchmark::State& state) {
    math::mat4x4 a = SomeMatrix(0.3f);
    math::mat4x4 b = SomeMatrix(0.7f);
    math::mat4x4 out;
    for (auto _ : state) {
        // Makes the compiler assume that the inputs may have changed, so the product can be
        // neither folded to a constant nor moved out of the loop.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        math::MultiplyMatrix(out, a, b);
        benchmark::DoNotOptimize(out);
    }
    PerOperation(state, 1);
}
BENCHMARK(BM_MultiplyMatrix);

void BM_BaselineMatrixLoop(benchmark::State& state) {
    float a[4][4];
    float b[4][4];
    const math::mat4x4 ma = SomeMatrix(0.3f);
    const math::mat4x4 mb = SomeMatrix(0.7f);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = ma.m[r][c];
            b[r][c] = mb.m[r][c];
        }
    }
    float out[4][4];
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    sum += a[r][k] * b[k][c];
                }
                out[r][c] = sum;
            }
        }
        benchmark::DoNotOptimize(out);
    }
    PerOperation(state, 1);
}
BENCHMARK(BM_BaselineMatrixLoop);

// Point 100 is (3, 4.5, -8). The moduli share no factor, so the pattern repeats only after 97 * 13
// * 31 = 39,091 points.
std::vector<math::vec3> SomePoints() {
    std::vector<math::vec3> points(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        points[i] = math::vec3(static_cast<float>(i % 97), static_cast<float>(i % 13) * 0.5f,
                               static_cast<float>(i % 31) - 15.0f);
    }
    return points;
}

void BM_TransformCoord100k(benchmark::State& state) {
    const std::vector<math::vec3> points = SomePoints();
    std::vector<math::vec3> out(kPoints);
    const math::mat4x4 m = SomeMatrix(0.4f);
    for (auto _ : state) {
        for (int i = 0; i < kPoints; ++i) {
            out[i] = math::TransformCoord(points[i], m);
        }
        // Exposes the buffer's address; ClobberMemory then counts as a read of it, so the stores
        // must really happen.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    PerOperation(state, kPoints);
}
BENCHMARK(BM_TransformCoord100k);

// The homogeneous product written out generically: (x, y, z, 1) times all four columns.
void BM_BaselineTransformLoop100k(benchmark::State& state) {
    const std::vector<math::vec3> points = SomePoints();
    std::vector<math::vec3> out(kPoints);
    const math::mat4x4 m = SomeMatrix(0.4f);
    for (auto _ : state) {
        for (int i = 0; i < kPoints; ++i) {
            const float in[4] = {points[i].x, points[i].y, points[i].z, 1.0f};
            float r[4];
            for (int c = 0; c < 4; ++c) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    sum += in[k] * m.m[k][c];
                }
                r[c] = sum;
            }
            out[i] = math::vec3(r[0], r[1], r[2]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    PerOperation(state, kPoints);
}
BENCHMARK(BM_BaselineTransformLoop100k);

constexpr int kRays = 1024;

// Origins lie on a circle of radius 10 around the y axis. The factors 1.01 and 0.99 let the
// directions drift by up to about 3.8 radians, from pointing inwards to pointing outwards, which
// mixes hits with misses.
std::vector<math::ray> SomeRays() {
    std::vector<math::ray> rays;
    for (int i = 0; i < kRays; ++i) {
        const float a = static_cast<float>(i) * 0.37f;
        rays.emplace_back(
            math::vec3(std::cos(a) * 10, static_cast<float>(i % 7) - 3, std::sin(a) * 10),
            math::vec3(-std::cos(a * 1.01f), 0.1f, -std::sin(a * 0.99f)));
    }
    return rays;
}

void BM_BoxIntersectsRay(benchmark::State& state) {
    const std::vector<math::ray> rays = SomeRays();
    const math::box b(math::vec3(0, 0, 0), math::vec3(1, 2, 1.5f));
    for (auto _ : state) {
        int hits = 0;
        for (const math::ray& r : rays) {
            hits += b.IntersectsRay(r) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    PerOperation(state, kRays);
}
BENCHMARK(BM_BoxIntersectsRay);

void BM_BoxIntersectRayEntry(benchmark::State& state) {
    const std::vector<math::ray> rays = SomeRays();
    const math::box b(math::vec3(0, 0, 0), math::vec3(1, 2, 1.5f));
    for (auto _ : state) {
        int hits = 0;
        math::vec3 p;
        for (const math::ray& r : rays) {
            hits += b.IntersectRay(p, r) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
        benchmark::DoNotOptimize(p);
    }
    PerOperation(state, kRays);
}
BENCHMARK(BM_BoxIntersectRayEntry);

// The textbook slab test without tolerances or parallel handling.
void BM_BaselineSlabLoop(benchmark::State& state) {
    const std::vector<math::ray> rays = SomeRays();
    // Plus and minus the second argument given to math::box above; change them together.
    const float lo[3] = {-1, -2, -1.5f};
    const float hi[3] = {1, 2, 1.5f};
    for (auto _ : state) {
        int hits = 0;
        for (const math::ray& r : rays) {
            // Starting at 0 rejects a box wholly behind the origin.
            float tmin = 0;
            float tmax = 1e30f;
            for (int i = 0; i < 3; ++i) {
                // Ray 0, from (10, -3, 0) along (-1, 0.1, 0), gives 9 to 11 on x and 10 to 50 on
                // y; its zero z gives infinities that limit nothing. 10 <= 11 is a hit.
                const float inv = 1.0f / r.Direction[i];
                float t1 = (lo[i] - r.Origin[i]) * inv;
                float t2 = (hi[i] - r.Origin[i]) * inv;
                // A negative direction meets the hi plane first.
                if (t1 > t2) {
                    std::swap(t1, t2);
                }
                tmin = std::max(tmin, t1);
                tmax = std::min(tmax, t2);
            }
            hits += tmin <= tmax ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    PerOperation(state, kRays);
}
BENCHMARK(BM_BaselineSlabLoop);

}  // namespace

// Defines main, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();
