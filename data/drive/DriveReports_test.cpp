// The drive reports of the data layer against simulated systems.
#include <gtest/gtest.h>

#include "RaidModelFixture.h"

namespace {

using modeltest::RaidModelTest;

}  // namespace
