#pragma once

// Holds the hourglass pointer for its lifetime. Instances nest: the pointer
// returns to normal when the outermost one is released.
class cHGlass
{
public:
    cHGlass();
    ~cHGlass();
    cHGlass(const cHGlass&) = delete;
    cHGlass& operator=(const cHGlass&) = delete;
};
