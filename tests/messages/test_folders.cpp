#include "MessagesFixture.h"
