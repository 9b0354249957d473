// The least forms of the neighbouring services declared in Variable_Neighbours.h. Each is
// replaced by its owning module's routine when the modules are joined.
#include "Variable/Variable_Neighbours.h"

