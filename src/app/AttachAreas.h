#pragma once

class cApplication;

// Attaches the managers of the areas above the core to the application object:
// their hooks, services and function codes. The program calls it once at
// start-up; the program-level tests call the same list.
void AttachAreas(cApplication& app);
