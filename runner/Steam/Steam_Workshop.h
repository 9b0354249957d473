// Steam workshop items and queries: creating, updating, subscribing and downloading items,
// their install and download state, searching the workshop and one item's details. Steam's
// subscription, unsubscription and install announcements reach the game as Steam events, and
// every installed item's folder goes on the save allow-list so game code may read its files.
// The operations run only while Steam is initialised; request ids come from the counter of
// the asynchronous requests.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

// Start-up step: registers the workshop callbacks, reports the logged-on user and puts the
// folders of the subscribed items on the save allow-list.
void Steam_UGC_Init();
// Unregisters the callbacks.
void Steam_UGC_Release();

// Puts an item's install folder on the save allow-list (for a legacy item, whose folder is a
// file path, the file's directory), unless a prefix entry covers it already.
void Workshop_AllowFolder(const char* folder, uint32_t state);

// The built-ins' operations (result set on `result`).
double Workshop_CreateItem(uint32_t appId, int32_t fileType);
int64_t Workshop_StartItemUpdate(uint32_t appId, uint64_t id);
// `which`: 0 title, 1 description.
double Workshop_SetItemText(uint64_t update, int which, const char* text);
double Workshop_SetItemVisibility(uint64_t update, int32_t visibility);
// The texts of the array's first row; 0 without a call when it holds none.
double Workshop_SetItemTags(uint64_t update, const RValue& tags);
double Workshop_SetItemContent(uint64_t update, const char* name);
double Workshop_SetItemPreview(uint64_t update, const char* name);
double Workshop_SubmitItemUpdate(uint64_t update, const char* note);
double Workshop_GetItemUpdateProgress(uint64_t update, int32_t map);
// `subscribe` false: unsubscribe.
double Workshop_Subscribe(uint64_t id, bool subscribe);
double Workshop_NumSubscribedItems();
double Workshop_GetSubscribedItems(int32_t list);
double Workshop_GetItemInstallInfo(uint64_t id, int32_t map);
double Workshop_GetItemUpdateInfo(uint64_t id, int32_t map);
// Downloads a UGC file into the save area under `name`: the request id, or -1 when the save
// area refuses the name.
double Workshop_Download(uint64_t ugc, const char* name);

// Queries: the handles Steam gives, as 64-bit integers.
int64_t Workshop_CreateQueryUser(uint32_t accountId, int32_t listType, int32_t matchingType,
                                 int32_t sortOrder, uint32_t creatorAppId, uint32_t consumerAppId,
                                 uint32_t page);
int64_t Workshop_CreateQueryAll(int32_t queryType, int32_t matchingType, uint32_t creatorAppId,
                                uint32_t consumerAppId, uint32_t page);
// The nine query setters, by name as the built-ins give them (see the table in the source).
double Workshop_QuerySetter(int which, uint64_t query, RValue* args);
double Workshop_SendQuery(uint64_t query);
double Workshop_RequestItemDetails(uint64_t id, uint32_t maxAgeSeconds);
// The user's account id: the low 32 bits of the user's Steam id.
uint32_t Workshop_AccountId();
