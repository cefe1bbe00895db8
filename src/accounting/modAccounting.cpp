#include "modAccounting.h"

#include "cApplication.h"

namespace modAccounting {

void Attach(cApplication& app)
{
    // Nothing to hand over yet: the accounting service and its function codes
    // come with their windows, so no code is offered that could not open.
    (void)app;
}

} // namespace modAccounting
