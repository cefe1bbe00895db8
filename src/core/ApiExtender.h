#pragma once

#include <QString>

// Small services of the operating system.
namespace ApiExtender {

// The workstation's name, at most 31 characters.
QString ComputerName();
// The path of a new empty file in the temporary folder whose name begins with "per".
QString TempFileName();

} // namespace ApiExtender
