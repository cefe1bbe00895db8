#include "PivotFixture.h"

#include <gtest/gtest.h>
