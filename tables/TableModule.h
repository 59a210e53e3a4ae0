#pragma once

// The module state that all tables share, and the module's start and stop.

#include <cstdint>

namespace kelvaro {

class TBaseTable;

// True while InsertAt or DeleteItems runs: they keep LiveCount themselves, so
// SetCount leaves it alone for a static table meanwhile.
extern bool TableBusy;
// The table whose items Iterate is visiting, and the index of the item that it
// is handing to its action; saved and restored around every Iterate.
extern TBaseTable* IterTable;
extern std::int32_t IterIndex;

// Registers TDataTable, TObjectTable and TMultiObjectTable with the class
// registry and clears TableBusy. Called by the program's start-up, after the
// start-up environment and the error report and before the sound bank.
void InitTableModule();
// Removes the table classes from the class registry again.
void DoneTableModule();

} // namespace kelvaro
