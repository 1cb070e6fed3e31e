// Stands in for the music generator's tests in a build configured without it (TT_BUILD_MUSIC=OFF),
// so the test run says why they did not run instead of failing on a program that was never built.
#include <gtest/gtest.h>

TEST(MusicGeneratorTest, NotBuilt) { GTEST_SKIP() << "configured with TT_BUILD_MUSIC=OFF"; }
