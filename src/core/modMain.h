#pragma once

#include <QStringList>
#include <functional>

class cApplication;

namespace modMain {

// The program's start: creates the application object, lets the layers above
// the core attach their managers, reads the command line and runs the
// interactive program, one of the batch jobs, or refuses the line
// ("parametro: ... non valido.", exit status 2).
int SubMain(const QStringList& arguments, const std::function<void(cApplication&)>& attachAreas);

} // namespace modMain
