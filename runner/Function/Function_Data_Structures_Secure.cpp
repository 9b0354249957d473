// ds_map_secure_save and ds_map_secure_load keep their registration slots; the machine
// key, the save-area file writing and the file reading they are built on live in other
// modules that are not linked here yet, so both answer their default result.
#include "Function/Function_Data_Structures_Routines.h"

DS_BUILTIN(F_DsMapSecureSave) {
    DS_ResultReal(result, 0);
}

DS_BUILTIN(F_DsMapSecureLoad) {
    DS_ResultReal(result, -1);
}
