#include "IO/IO_Dialog.h"

#include "Code/Code_Console.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Value.h"
#include "Debug/Debug_Remote.h"
#include "Linux/Linux_CommandLine.h"
#include "Platform/MemoryManager.h"
#include "host/display/dialog.h"
#include "host/system/system.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

std::string DialogCaption = "Made with Vantrel: Atelier";
DIALOG_REQ_CONTEXT* DialogQueue_Head = nullptr;

namespace {

constexpr char kDefaultCaption[] = "Made with Vantrel: Atelier";
constexpr size_t kTextLimit = 8193;    // bytes of an answer, without the terminator
constexpr size_t kFileNameLimit = 259; // bytes of a chosen path, without the terminator

const DialogBackend* g_backend = nullptr;
char g_fileName[kFileNameLimit + 1];

char* Copy(const char* text) {
    int32_t length = 0;
    return String_CopyWithLength(text != nullptr ? text : "", &length);
}

// A tracked copy of an answer, cut at a character boundary to the answer limit.
char* CopyAnswer(const std::string& text) {
    size_t length = text.size();
    if (length > kTextLimit) {
        length = kTextLimit;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    return Copy(text.substr(0, length).c_str());
}

void ResetGraphicsIfPending() {
    if (ErrorContext_Hooks.graphicsResetIfPending != nullptr)
        ErrorContext_Hooks.graphicsResetIfPending();
}

void ReportNotShown(const char* what) {
    Console_Main->Output("No dialog can be shown; \"%s\" answers as cancelled\n",
                         what != nullptr ? what : "");
}

// ---- The queue ----

AsyncProcessRoutine ProcessOf(DialogKind kind) {
    switch (kind) {
    case DialogKind::InputQuery: return DialogResult_InputQuery;
    case DialogKind::Question: return DialogResult_Question;
    case DialogKind::Message: return DialogResult_Message;
    default: return DialogResult_Login;
    }
}

int32_t QueueRequest(DialogKind kind, const char* first, const char* second, const char* third) {
    ResetGraphicsIfPending();
    auto* request = new DIALOG_REQ_CONTEXT(kind, first, second, third);
    bool wasEmpty = DialogQueue_Head == nullptr;
    request->queueNext = DialogQueue_Head;
    DialogQueue_Head = request;
    int32_t id = request->id;
    if (wasEmpty) DialogQueue_ShowNext();
    return id;
}

// The show routines: each runs the box and completes the request with its answer.
void ShowInput(const DIALOG_REQ_CONTEXT* r) {
    std::string entered;
    int answer = Dialog_Backend()->input(r->texts[0], r->texts[1], r->texts[2], &entered);
    if (answer == kDialogNotShown) ReportNotShown(r->texts[1]);
    bool ok = answer == kDialogOk;
    Dialog_CompleteRequest(r->id, ok ? 1 : 0, CopyAnswer(ok ? entered : ""));
}

void ShowQuestion(const DIALOG_REQ_CONTEXT* r) {
    if (ErrorContext_Hooks.pumpMessages != nullptr) ErrorContext_Hooks.pumpMessages();
    int answer = Dialog_Backend()->question(r->texts[0], r->texts[1]);
    if (answer == kDialogNotShown) ReportNotShown(r->texts[1]);
    bool yes = answer == kDialogOk;
    Console_Main->Output(yes ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
    Dialog_CompleteRequest(r->id, yes ? 1 : 0, Copy(yes ? "1" : ""));
}

void ShowMessage(const DIALOG_REQ_CONTEXT* r) {
    if (Dialog_Backend()->message(r->texts[0], r->texts[1]) == kDialogNotShown)
        ReportNotShown(r->texts[1]);
    Dialog_CompleteRequest(r->id, 1, Copy("OK"));
}

void ShowLogin(const DIALOG_REQ_CONTEXT* r) {
    std::string user, password;
    int answer = Dialog_Backend()->login("Login", r->texts[0], r->texts[1], &user, &password);
    if (answer == kDialogNotShown) ReportNotShown("Login");
    if (answer != kDialogOk) {
        Dialog_CompleteLogin(r->id, 0, Copy(""));
        return;
    }
    char* text = CopyAnswer(user + "#" + password);
    size_t userLength = std::strlen(text) < user.size() ? std::strlen(text) : user.size();
    Dialog_CompleteLogin(r->id, static_cast<int32_t>(userLength), text);
}

HTTP_REQ_CONTEXT* FindPending(int32_t id) {
    for (HTTP_REQ_CONTEXT* r = Async_PendingHead; r != nullptr; r = r->next)
        if (r->id == id) return r;
    return nullptr;
}

void Finish(HTTP_REQ_CONTEXT* request, char* text, int32_t size, int32_t received) {
    MemoryManager::Free(request->receiveBuffer);
    request->receiveBuffer = reinterpret_cast<uint8_t*>(text);
    request->bufferSize = size;
    request->received.store(received);
    request->state.store(REQUEST_FINISHED);
}

const char* ReceivedText(const HTTP_REQ_CONTEXT* request) {
    return request->receiveBuffer != nullptr ? reinterpret_cast<const char*>(request->receiveBuffer)
                                             : "";
}

// The answer's first `received` bytes (never past its terminator).
std::string ReceivedPrefix(const HTTP_REQ_CONTEXT* request) {
    const char* text = ReceivedText(request);
    size_t length = std::strlen(text);
    size_t received = static_cast<size_t>(request->received.load() < 0 ? 0 : request->received.load());
    return std::string(text, received < length ? received : length);
}

int32_t InputOrQuestionResult(HTTP_REQ_CONTEXT* request, int32_t* map) {
    DialogQueue_Finish(request);
    std::string result = ReceivedPrefix(request);
    *map = Async_MapCreate();
    Async_MapAddReal(*map, "id", request->id);
    Async_MapAddString(*map, "result", result.c_str());
    Async_MapAddReal(*map, "value", Text_LeadingNumber(result.c_str()));
    Async_MapAddReal(*map, "status", request->status.load());
    return ASYNC_DIALOG;
}

// ---- File names ----

bool HasExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

// An answer of the file-name dialog as a full path with "/" separators: a relative one is
// taken from `folder` (else the current directory).
std::string FullPath(std::string chosen, const char* folder) {
    for (char& c : chosen)
        if (c == '\\') c = '/';
    if (chosen[0] != '/') {
        std::string base = folder != nullptr && *folder != '\0' ? folder : System_CurrentDirectory();
        if (!base.empty() && base.back() != '/') base.push_back('/');
        chosen.insert(0, base);
    }
    return chosen;
}

const char* FileName(bool save, const char* filter, const char* fileName, const char* folder,
                     const char* title) {
    ResetGraphicsIfPending();
    std::memset(g_fileName, 0, sizeof(g_fileName));
    std::string chosen;
    int answer = Dialog_Backend()->fileName(save, title != nullptr ? title : "",
                                            filter != nullptr ? filter : "",
                                            folder != nullptr ? folder : "",
                                            fileName != nullptr ? fileName : "", &chosen);
    if (answer == kDialogNotShown) ReportNotShown(title != nullptr && *title ? title : filter);
    if (answer != kDialogOk || chosen.empty()) return nullptr;
    chosen = FullPath(chosen, folder);
    if (save) {
        std::string extension = Dialog_DefaultExtension(filter);
        if (!HasExtension(chosen) && !extension.empty() &&
            extension.find_first_of("*?") == std::string::npos)
            chosen += "." + extension;
        if (System_FileKind(chosen) != SystemFileKind::None) {
            std::string question = chosen + " already exists.\rDo you want to replace it?";
            if (Dialog_Backend()->question(title != nullptr && *title ? title : "Save",
                                           question.c_str()) != kDialogOk)
                return nullptr;
        }
    } else if (System_FileKind(chosen) != SystemFileKind::File) {
        Console_Main->Output("File not found: %s\n", chosen.c_str());
        return nullptr;
    }
    // A path too long for the result is refused rather than cut.
    if (chosen.size() > kFileNameLimit) return nullptr;
    std::memcpy(g_fileName, chosen.c_str(), chosen.size() + 1);
    return g_fileName;
}

} // namespace

bool Dialog_AskForFile(const char* filterName, const char* pattern, char* path, size_t size) {
    if (path == nullptr || size == 0) return false;
    path[0] = '\0';
    ResetGraphicsIfPending();
    std::string filter = std::string(filterName != nullptr ? filterName : "") + "|" +
                         (pattern != nullptr ? pattern : "*.*");
    std::string chosen;
    int answer = Dialog_Backend()->fileName(false, "Open", filter.c_str(), "", "", &chosen);
    if (answer == kDialogNotShown) ReportNotShown("Open");
    if (answer != kDialogOk || chosen.empty()) return false;
    chosen = FullPath(chosen, nullptr);
    if (System_FileKind(chosen) != SystemFileKind::File) {
        Console_Main->Output("File not found: %s\n", chosen.c_str());
        return false;
    }
    if (chosen.size() >= size) return false;
    std::memcpy(path, chosen.c_str(), chosen.size() + 1);
    return true;
}

// ---- Caption and back end ----

void Dialog_SetCaption(const char* displayName) {
    DialogCaption = displayName != nullptr && *displayName != '\0' ? displayName : kDefaultCaption;
}

const DialogBackend* Dialog_Backend() {
    if (g_backend != nullptr) return g_backend;
    if (Runner_Options.headless) return &NullDialogBackend;
    return Dialog_HostBackend();
}

void Dialog_SetBackend(const DialogBackend* backend) {
    g_backend = backend;
}

// ---- Modal ----

namespace {

// While a modal dialog is open and a remote debugger is connected, a second thread answers
// the debugger.
class DebuggerPollWhileModal {
  public:
    DebuggerPollWhileModal() : m_on(Debug_IsConnected()) {
        if (m_on) Debug_StartPollThread();
    }
    ~DebuggerPollWhileModal() {
        if (m_on) Debug_StopPollThread();
    }
    DebuggerPollWhileModal(const DebuggerPollWhileModal&) = delete;
    DebuggerPollWhileModal& operator=(const DebuggerPollWhileModal&) = delete;

  private:
    bool m_on;
};

} // namespace

bool Dialog_InputQuery(const char* caption, const char* prompt, const char* defaultText,
                       char** text) {
    ResetGraphicsIfPending();
    std::string entered;
    DebuggerPollWhileModal debuggerPoll;
    int answer = Dialog_Backend()->input(caption, prompt, defaultText != nullptr ? defaultText : "",
                                         &entered);
    if (answer == kDialogNotShown) ReportNotShown(prompt);
    if (answer != kDialogOk) return false;
    MemoryManager::Free(*text);
    *text = CopyAnswer(entered);
    return true;
}

bool Dialog_Question(const char* caption, const char* question) {
    ResetGraphicsIfPending();
    DebuggerPollWhileModal debuggerPoll;
    int answer = Dialog_Backend()->question(caption, question);
    if (answer == kDialogNotShown) ReportNotShown(question);
    return answer == kDialogOk;
}

void Dialog_Message(const char* caption, const char* text) {
    ResetGraphicsIfPending();
    DebuggerPollWhileModal debuggerPoll;
    if (Dialog_Backend()->message(caption, text) == kDialogNotShown) ReportNotShown(text);
}

// ---- Asynchronous ----

DIALOG_REQ_CONTEXT::DIALOG_REQ_CONTEXT(DialogKind kind_, const char* first, const char* second,
                                       const char* third)
    : HTTP_REQ_CONTEXT(nullptr, 0, ProcessOf(kind_), nullptr, nullptr, false), kind(kind_) {
    const char* given[3] = {first, second, third};
    for (int i = 0; i < 3; ++i)
        if (given[i] != nullptr) texts[i] = Copy(given[i]);
}

DIALOG_REQ_CONTEXT::~DIALOG_REQ_CONTEXT() {
    // A request deleted while still queued leaves the queue first.
    for (DIALOG_REQ_CONTEXT** link = &DialogQueue_Head; *link != nullptr; link = &(*link)->queueNext)
        if (*link == this) {
            *link = queueNext;
            break;
        }
    for (char* text : texts) MemoryManager::Free(text);
}

int32_t Dialog_GetStringAsync(const char* caption, const char* prompt, const char* defaultText) {
    return QueueRequest(DialogKind::InputQuery, caption, prompt, defaultText);
}

int32_t Dialog_QuestionAsync(const char* caption, const char* question) {
    return QueueRequest(DialogKind::Question, caption, question, nullptr);
}

int32_t Dialog_MessageAsync(const char* caption, const char* message) {
    return QueueRequest(DialogKind::Message, caption, message, nullptr);
}

int32_t Dialog_LoginAsync(const char* user, const char* password) {
    return QueueRequest(DialogKind::Login, user, password, nullptr);
}

void DialogQueue_ShowNext() {
    DIALOG_REQ_CONTEXT* tail = DialogQueue_Head;
    while (tail != nullptr && tail->queueNext != nullptr) tail = tail->queueNext;
    if (tail == nullptr || tail->shown) return;
    tail->shown = true;
    switch (tail->kind) {
    case DialogKind::InputQuery: ShowInput(tail); break;
    case DialogKind::Question: ShowQuestion(tail); break;
    case DialogKind::Message: ShowMessage(tail); break;
    case DialogKind::Login: ShowLogin(tail); break;
    }
}

void DialogQueue_Finish(HTTP_REQ_CONTEXT* request) {
    for (DIALOG_REQ_CONTEXT** link = &DialogQueue_Head; *link != nullptr;
         link = &(*link)->queueNext)
        if (request != nullptr && (*link)->id == request->id) {
            *link = (*link)->queueNext;
            break;
        }
    DialogQueue_ShowNext();
}

void Dialog_CompleteRequest(int32_t id, int32_t status, char* text) {
    HTTP_REQ_CONTEXT* request = FindPending(id);
    if (request == nullptr) {
        MemoryManager::Free(text);
        return;
    }
    int32_t size = static_cast<int32_t>(std::strlen(text != nullptr ? text : "")) + 1;
    request->status.store(status);
    Finish(request, text, size, size);
}

void Dialog_CompleteLogin(int32_t id, int32_t userLength, char* text) {
    HTTP_REQ_CONTEXT* request = FindPending(id);
    if (request == nullptr) {
        MemoryManager::Free(text);
        return;
    }
    int32_t size = static_cast<int32_t>(std::strlen(text != nullptr ? text : "")) + 1;
    int32_t status = userLength;
    if (userLength != 0 && userLength < size) {
        text[userLength] = '\0';
        status = userLength + 1;
    }
    request->status.store(status);
    Finish(request, text, size, userLength);
}

int32_t DialogResult_InputQuery(HTTP_REQ_CONTEXT* request, void*, int32_t* map) {
    return InputOrQuestionResult(request, map);
}

int32_t DialogResult_Question(HTTP_REQ_CONTEXT* request, void*, int32_t* map) {
    return InputOrQuestionResult(request, map);
}

int32_t DialogResult_Message(HTTP_REQ_CONTEXT* request, void*, int32_t* map) {
    DialogQueue_Finish(request);
    *map = Async_MapCreate();
    Async_MapAddReal(*map, "id", request->id);
    Async_MapAddReal(*map, "status", request->status.load());
    return ASYNC_DIALOG;
}

int32_t DialogResult_Login(HTTP_REQ_CONTEXT* request, void*, int32_t* map) {
    DialogQueue_Finish(request);
    std::string user = ReceivedPrefix(request);
    int32_t userLength = request->received.load();
    const char* text = ReceivedText(request);
    // The password follows the user name's terminator (or the "#" of an empty name).
    const char* password = "";
    if (request->receiveBuffer != nullptr && userLength >= 0 && userLength + 1 < request->bufferSize)
        password = text + userLength + 1;
    *map = Async_MapCreate();
    Async_MapAddReal(*map, "id", request->id);
    Async_MapAddString(*map, "username", user.c_str());
    Async_MapAddString(*map, "password", password);
    Async_MapAddReal(*map, "status", request->status.load());
    return ASYNC_DIALOG;
}

void DialogQueue_Clear() {
    while (DialogQueue_Head != nullptr) {
        DIALOG_REQ_CONTEXT* next = DialogQueue_Head->queueNext;
        DialogQueue_Head->queueNext = nullptr;
        DialogQueue_Head = next;
    }
}

// ---- File names ----

const char* Dialog_GetOpenFileName(const char* filter, const char* fileName, const char* folder,
                                   const char* title) {
    return FileName(false, filter, fileName, folder, title);
}

const char* Dialog_GetSaveFileName(const char* filter, const char* fileName, const char* folder,
                                   const char* title) {
    return FileName(true, filter, fileName, folder, title);
}

std::string Dialog_DefaultExtension(const char* filter) {
    if (filter == nullptr) return "";
    const char* bar = std::strchr(filter, '|');
    if (bar == nullptr) return "";
    const char* end = std::strchr(bar + 1, '|');
    std::string pattern = end != nullptr ? std::string(bar + 1, end) : std::string(bar + 1);
    size_t dot = pattern.find('.');
    return dot == std::string::npos ? "" : pattern.substr(dot + 1);
}

double Text_LeadingNumber(const char* text) {
    if (text == nullptr) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f') ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    bool whole = p > digits;
    if (*p == '.') {
        ++p;
        const char* fraction = p;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        if (!whole && p == fraction) return 0;
    } else if (!whole) {
        return 0;
    }
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        if (std::isdigit(static_cast<unsigned char>(*e))) {
            while (std::isdigit(static_cast<unsigned char>(*e))) ++e;
            p = e;
        }
    }
    return std::strtod(std::string(start, p).c_str(), nullptr);
}
