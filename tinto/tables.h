// The fixed tables of the palette editor: default palettes, the 256-colour base table, the
// interface colours, the mouse parameters and every text table, allocated and filled once at
// start-up.
#pragma once

namespace tinto {

// Allocates every table of the program state and fills the fixed ones in the order the program
// has always filled them; the help text is read last.
void AllocateAndFillTables();

// Reads the 56 help lines from the built-in resource into help text entries 1..56.
void ReadHelpText();

}  // namespace tinto
