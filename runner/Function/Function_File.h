// The file built-ins: binary files (file_bin_*), text files (file_text_*), the single
// legacy file (file_*), names, folders and the file search, programs, command-line
// parameters, environment variables, INI files (ini_*), JSON and unzipping.
//
// Binary and text files are numbered 1 to 31 in two tables; each is held whole in memory
// while open and reaches the disk when it is closed. Every name goes through the
// save-area rules: reads look in the save area first, then in the program folder; writes
// go to the save area only.
#pragma once

// Empties the file tables and registers the group's built-ins in their fixed order.
void InitFileFunctions();

// Shutdown: every open binary file is closed as file_bin_close closes it (written back when
// writable); then the pending asynchronous requests are dropped. Open text files are left
// as they are and not written.
void File_CloseAll();
