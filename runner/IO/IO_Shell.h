// Starting programs and opening documents and URLs. Every program is started with an
// argument vector, never through a shell, so no text from game code is ever read by a
// shell: metacharacters in it are plain argument data. Documents and URLs are opened by
// running xdg-open with the whole text as its one argument.
//
// Texts are UTF-8. A program, an argument text or a folder longer than 1,024 characters,
// or a command line (program, a blank, arguments) longer than that, is refused.
#pragma once

// Called every 50 ms while Process_Execute waits for a program, so the window stays
// responsive; the frame loop installs its message pump here. Null: nothing is pumped.
extern void (*Shell_PumpMessages)();

// Opens a file or URL as the desktop does: an executable file (a path, or a bare name found
// on $PATH) is started with the parameters as its arguments; anything else is handed to
// xdg-open as one argument (the parameters are not used). `directory` (null: the current
// one) is the started program's folder. True when the program was started; it is not
// waited for.
bool Shell_Open(const char* file, const char* parameters, const char* directory);

// Starts `program` (a path, or a bare name found on $PATH) with `arguments` split into an
// argument vector as a program on the original platform splits its command line: blanks
// and tabs separate, double quotes group ("" inside quotes is a literal quote; 2n
// backslashes before a quote give n backslashes, 2n + 1 give n and a literal quote). `directory`
// null: the current folder. With `wait` the call returns when the program has ended, pumping
// messages every 50 ms. True when the program was started.
bool Process_Execute(const char* program, const char* arguments, const char* directory, bool wait);

// Opens a URL in the user's browser: backslashes become slashes and every doubled slash
// not preceded by a colon is shortened (runs shrink to one slash, two after a colon), then
// xdg-open gets it as one argument. 0 when it was started; 1 after a failure, which prints
// "OpenURL: ShellExecute failed." on the console and reports the non-fatal error "Could not
// launch openUrl".
double OpenURL(const char* url);

// The URL as OpenURL hands it over (the slash rules above).
char* OpenURL_Normalise(const char* url);
