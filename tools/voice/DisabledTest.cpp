// Stands in for the voice finisher's tests in a build configured without the asset tools
// (TT_BUILD_MUSIC=OFF), so the test run says why they did not run.
#include <gtest/gtest.h>

TEST(VoiceGeneratorTest, NotBuilt) { GTEST_SKIP() << "configured with TT_BUILD_MUSIC=OFF"; }
