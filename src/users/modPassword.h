#pragma once

#include <QString>

#include <cstddef>

class cSetting;

// Password hashes: argon2id strings (libsodium), which carry their own salt and
// cost, so a hash made with any cost verifies later. Passwords are never kept
// anywhere else.
namespace modPassword {

struct Cost
{
    unsigned long long ops = 0;
    std::size_t memBytes = 0;
};

// The cost of new hashes from the settings (section "Security", "PwdOpsLimit"
// and "PwdMemLimit" in KiB), kept within libsodium's bounds; the default is
// the library's interactive cost. Tests set the minimum.
Cost CostFrom(cSetting& setting);
Cost MinimumCost();

// Throws a TorvikError when the library cannot hash (out of memory).
QString Hash(const QString& plain, const Cost& cost);
// False for an empty or damaged hash.
bool Verify(const QString& hash, const QString& plain);

} // namespace modPassword
