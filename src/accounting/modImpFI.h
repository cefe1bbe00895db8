#pragma once

class cApplication;
class frmImpFI;
enum class ImpMode;

namespace modImpFI {

// Registers "impFI" (the three workbooks) and "impBdg" (the ledger alone).
void Attach(cApplication& app);
// The import window, modeless and owned by the main window; null after a
// failure, which is shown.
frmImpFI* ShowImport(cApplication& app, ImpMode mode);

} // namespace modImpFI
