// Stands in for the sound-effects generator's tests in a build configured without it
// (TT_BUILD_MUSIC=OFF), so the test run says why they did not run.
#include <gtest/gtest.h>

TEST(SfxGeneratorTest, NotBuilt) { GTEST_SKIP() << "configured with TT_BUILD_MUSIC=OFF"; }
