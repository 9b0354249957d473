#include "Steam/Steam_Workshop.h"

#include "Code/Code_Console.h"
#include "Steam/Steam_Main.h"

void Steam_UGC_Init() {
    if (Steam_LoggedOn())
        Console_Main->Output("Logged in steam user id %ld\n",
                             static_cast<long>(Steam_Api().User_GetSteamID(Steam_Context().user())));
    if (Steam_Context().ugc() == nullptr) {
        Console_Main->Output("SteamUGC is NULL, stopping init\n");
        return;
    }
}

void Steam_UGC_Release() {}
