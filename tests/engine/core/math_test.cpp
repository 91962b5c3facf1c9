/*
 * Checks the math types and the random generator against values that can be worked out by hand.
 * The cases fix conventions other code relies on: angles in degrees, rotation order, the tolerance
 * of vector equality, colour parsing and the bounds of random ranges. Apart from the generator's
 * seed, the tests share no state.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

using namespace zem;

TEST(Math, EulerComposesZThenXThenY) {
    // 90° about y turns forward into right; z is applied first, y last.
    EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    // Three different angles, so composing them in another order would give a different rotation.
    Quaternion q = Quaternion::Euler(30, 40, 50);
    Quaternion expected =
        Quaternion::Euler(0, 40, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 50);
    EXPECT_EQ(q, expected);
}

TEST(Math, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    // Angles read back are wrapped into one turn: -90 becomes 270 and 370 becomes 10.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},     {{10, 20, 30}, {10, 20, 30}}, {{0, -90, 0}, {0, 270, 0}},
        {{-10, 0, 0}, {350, 0, 0}}, {{0, 0, 370}, {0, 0, 10}},    {{45, 180, 0}, {45, 180, 0}},
    };
    for (const Case& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        EXPECT_NEAR(e.x, c.out.x, 1e-3) << c.in.ToString();
        EXPECT_NEAR(e.y, c.out.y, 1e-3) << c.in.ToString();
        EXPECT_NEAR(e.z, c.out.z, 1e-3) << c.in.ToString();
    }
}

TEST(Math, LookRotationAndAngles) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0));
    // Facing straight back is a half turn, where the rotation axis is not determined by the two
    // directions alone.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::back()) * Vector3::forward(), Vector3::back());
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0, 90)), 90, 1e-3);
    EXPECT_NEAR(Vector3::Angle(Vector3::up(), Vector3::right()), 90, 1e-4);
    Quaternion half = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    EXPECT_EQ(half, Quaternion::Euler(0, 45, 0));
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::up()), Quaternion::Euler(0, 90, 0));
}

TEST(Math, NormalizedAndEqualityThresholds) {
    // A vector this short becomes zero instead of being scaled up from noise. The next case, 2e-5
    // long, is still normalised, so the cut-off lies between them.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized().sqrMagnitude(), 0.0f);
    EXPECT_NEAR(Vector3(2e-5f, 0, 0).normalized().x, 1.0f, 1e-6);
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.001f));
}

TEST(Math, HtmlColours) {
    auto c = Color::FromHtml("#FF800040");
    // Guards the dereferences below, since a failed parse yields an empty result.
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->r, 1.0f, 1e-6);
    EXPECT_NEAR(c->g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(c->b, 0.0f, 1e-6);
    EXPECT_NEAR(c->a, 64 / 255.0f, 1e-6);
    // The short form doubles each digit, so F becomes FF, or 1.0.
    EXPECT_EQ(Color::FromHtml("#FFF")->b, 1.0f);
    // Three rejected inputs: no leading #, a letter that is no hex digit, and five digits.
    EXPECT_FALSE(Color::FromHtml("FF8000"));
    EXPECT_FALSE(Color::FromHtml("#GG8000"));
    EXPECT_FALSE(Color::FromHtml("#FF80F"));
    EXPECT_EQ(Color::FromHtml("#12345678")->ToHtmlRGBA(), "12345678");
}

TEST(Math, Eases) {
    EXPECT_FLOAT_EQ(Ease::Smoothstep(0.5f), 0.5f);
    // 6t^5 - 15t^4 + 10t^3 at t = 0.25 is 0.005859375 - 0.05859375 + 0.15625.
    EXPECT_FLOAT_EQ(Ease::Smootherstep(0.25f), 0.103515625f);
    EXPECT_FLOAT_EQ(Ease::SinOut(1.5f), 1.0f);  // clamped
    EXPECT_FLOAT_EQ(Ease::CosIn(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(2, 4, 0.5f), 3.0f);
}

TEST(Random, RangesAndSeeding) {
    Random::InitState(42);
    int lo = 100, hi = -100;
    // With only seven possible values, 5000 draws practically certain to hit both ends.
    for (int i = 0; i < 5000; ++i) {
        int v = Random::Range(8, 15);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, 8);
    EXPECT_EQ(hi, 14);  // the upper bound is never drawn
    // An empty range returns its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        // Unlike the integer version, the float range may return its upper bound.
        ASSERT_LE(f, 1.0f);
    }
    Random::InitState(7);
    int a = Random::Range(0, 1000000);
    // Seeding again with the same number must repeat the sequence from its beginning.
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}
