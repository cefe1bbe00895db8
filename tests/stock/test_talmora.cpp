#include "ProdFixture.h"
