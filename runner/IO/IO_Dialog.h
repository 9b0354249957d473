// The runner's dialogs: the modal input query, question and message behind get_string,
// get_integer, show_question and show_message; the asynchronous input query, question,
// message and login, queued and shown one at a time, whose answers reach the game as the
// asynchronous "Dialog" event (63); and the file-name prompts behind the file choosers.
//
// The boxes come from the dialog host layer (host/display/dialog.h). Under -headless, or
// when no box can be shown, every dialog answers at once as if cancelled (a question "No",
// a message closed) and says so on the main console. Main thread only.
#pragma once

#include "Networking/Async_Request.h"

#include <cstdint>
#include <string>

struct DialogBackend;

// The caption of every message, question and input dialog: the game's display name, else
// "Made with Vantrel: Atelier".
extern std::string DialogCaption;
// Copies the game's display name (null or empty: the default) into DialogCaption.
void Dialog_SetCaption(const char* displayName);

// The back end in use: the installed one, else null under -headless, else the host's pick.
const DialogBackend* Dialog_Backend();
// Installs a back end (tests); null goes back to picking.
void Dialog_SetBackend(const DialogBackend* backend);

// ---- Modal ----

// Shows the prompt with the default text (null: empty). OK: the previous *text (a tracked
// block or null) is freed, a tracked copy of the entry stored, true. Cancel: *text kept,
// false.
bool Dialog_InputQuery(const char* caption, const char* prompt, const char* defaultText,
                       char** text);
// True for Yes.
bool Dialog_Question(const char* caption, const char* question);
// A message with an OK button.
void Dialog_Message(const char* caption, const char* text);

// ---- Asynchronous ----

enum class DialogKind : int32_t { InputQuery = 0, Question = 1, Message = 2, Login = 3 };

// One queued dialog: a request of the pending list (pushed at its head) that is also on the
// dialog queue, with copies of its texts.
class DIALOG_REQ_CONTEXT : public HTTP_REQ_CONTEXT {
  public:
    DIALOG_REQ_CONTEXT(DialogKind kind, const char* first, const char* second, const char* third);
    ~DIALOG_REQ_CONTEXT() override;

    DIALOG_REQ_CONTEXT* queueNext = nullptr; // the next older request on the queue
    char* texts[3] = {};                     // tracked copies, may be null
    DialogKind kind;
    bool shown = false; // handed to the back end
};

// The queue, newest first; the dialog on screen is always the oldest (the tail).
extern DIALOG_REQ_CONTEXT* DialogQueue_Head;

// Queue a dialog and return its request id; the first one in an empty queue shows at once.
int32_t Dialog_GetStringAsync(const char* caption, const char* prompt, const char* defaultText);
int32_t Dialog_QuestionAsync(const char* caption, const char* question);
int32_t Dialog_MessageAsync(const char* caption, const char* message);
int32_t Dialog_LoginAsync(const char* user, const char* password);

// Shows the oldest queued dialog (nothing when the queue is empty).
void DialogQueue_ShowNext();
// Takes the request (by id) off the queue, then shows the next oldest.
void DialogQueue_Finish(HTTP_REQ_CONTEXT* request);

// The answer of a dialog: the pending request of that id gets the status, state finished
// and the text (a tracked block, now owned by the request) as its receive buffer, received
// = buffer size = length + 1. Nothing (the text freed) when no pending request has the id.
void Dialog_CompleteRequest(int32_t id, int32_t status, char* text);
// The answer of a login: `text` is the user name, "#" and the password; status = the user
// name's length, + 1 (the "#" becoming the terminator) when it is not empty.
void Dialog_CompleteLogin(int32_t id, int32_t userLength, char* text);

// The process routines of the four kinds (each finishes the request on the queue and fills
// the event map): input and question {"id", "result", "value", "status"}, message {"id",
// "status"}, login {"id", "username", "password", "status"}. All return 63.
int32_t DialogResult_InputQuery(HTTP_REQ_CONTEXT* request, void* payload, int32_t* map);
int32_t DialogResult_Question(HTTP_REQ_CONTEXT* request, void* payload, int32_t* map);
int32_t DialogResult_Message(HTTP_REQ_CONTEXT* request, void* payload, int32_t* map);
int32_t DialogResult_Login(HTTP_REQ_CONTEXT* request, void* payload, int32_t* map);

// ---- File names ----

// The chosen full path (UTF-8, at most 259 bytes) in a buffer the next call overwrites, or
// null when cancelled. A relative answer is taken from the initial folder (else the current
// directory). Open: the file must exist. Save: a name without an extension gets the
// filter's default one.
const char* Dialog_GetOpenFileName(const char* filter, const char* fileName,
                                   const char* folder, const char* title);
const char* Dialog_GetSaveFileName(const char* filter, const char* fileName,
                                   const char* folder, const char* title);
// The open-file dialog of the game loader (Dialog_OpenFileBackend's form): a file matching
// `pattern`, described as `filterName`, whose full path (UTF-8) goes to `path` (`size`
// bytes with the terminator); false when cancelled, when no dialog can be shown, when the
// file does not exist or its path does not fit.
bool Dialog_AskForFile(const char* filterName, const char* pattern, char* path, size_t size);
// The text after the first "." that follows the first "|" of a filter, up to the next "|"
// ("" when there is none): "Text|*.txt|All|*.*" gives "txt".
std::string Dialog_DefaultExtension(const char* filter);

// The real number a text begins with: leading blanks, an optional sign, digits with an
// optional decimal point and exponent; 0 when it does not begin with a number.
double Text_LeadingNumber(const char* text);

// Frees every queued dialog request's queue link (restart); the requests stay with the pump.
void DialogQueue_Clear();
