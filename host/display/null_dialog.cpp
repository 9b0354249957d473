// The null dialog back end: there is nothing to show boxes on.
#include "host/display/dialog.h"

namespace {

bool NullDialogAvailable() {
    return true;
}
// The value differs from kDialogCancel, so a caller can tell a missing box from a user who
// declined.
int NullMessage(const char*, const char*) {
    return kDialogNotShown;
}
int NullQuestion(const char*, const char*) {
    return kDialogNotShown;
}
// The output string is left untouched, as it is in the login and file-name prompts below.
int NullInput(const char*, const char*, const char*, std::string*) {
    return kDialogNotShown;
}
int NullLogin(const char*, const char*, const char*, std::string*, std::string*) {
    return kDialogNotShown;
}
int NullFileName(bool, const char*, const char*, const char*, const char*, std::string*) {
    return kDialogNotShown;
}

} // namespace

const DialogBackend NullDialogBackend = {"null",    NullDialogAvailable, NullMessage, NullQuestion,
                                         NullInput, NullLogin,     NullFileName};

const DialogBackend* Dialog_HostBackend() {
    // Asked afresh on each call, so the choice follows SDL's availability at that moment.
    if (SdlDialogBackend.available()) return &SdlDialogBackend;
    return &NullDialogBackend;
}
