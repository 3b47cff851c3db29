#include <gtest/gtest.h>

#include "support/test_host.h"

TEST(Tuning, HundredsUpWrapsInStandard) {
    TestHost host;
    for (int i = 0; i < 7; i++) StandbyHundredsUp(0, 0);
    EXPECT_EQ(Register(), (Digits{0, 9, 0, 0, 0}));
    StandbyHundredsUp(0, 0);
    EXPECT_EQ(Register(), (Digits{0, 2, 0, 0, 0}));
}
