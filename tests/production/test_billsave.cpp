#include "ProductionFixture.h"
