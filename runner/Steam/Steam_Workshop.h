// Steam workshop items: the start-up step that registers Steam's subscription, unsubscription
// and install announcements.
#pragma once

// Start-up step: registers the workshop callbacks and reports the logged-on user.
void Steam_UGC_Init();
// Unregisters them.
void Steam_UGC_Release();
