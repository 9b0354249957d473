// The least forms of the four HTTP built-ins that the file group registers in its order.
// They keep their registration slots until the HTTP family's routines are joined, and
// until then start no request: each answers -1, the result of a refused request.
#include "Function/Function_File_Routines.h"

FILE_BUILTIN(F_HttpPostString) {
    File_ResultReal(result, -1);
}
FILE_BUILTIN(F_HttpGet) {
    File_ResultReal(result, -1);
}
FILE_BUILTIN(F_HttpGetFile) {
    File_ResultReal(result, -1);
}
FILE_BUILTIN(F_HttpRequest) {
    File_ResultReal(result, -1);
}
