// Starting programs without a shell: command-line quoting as the C runtime parses it, and one
// launcher that waits for the program and collects its output. Internal to the Windows backend.
#pragma once

#include "../System.h"

#include <string>
#include <vector>

namespace platform {
namespace win32 {

// One argument as the program's C runtime (CommandLineToArgvW) reads it back unchanged: quoted
// when it is empty or holds blanks or quotes (or always), with backslashes doubled before quotes.
std::wstring quoteArgument(const std::wstring& argument, bool always = false);
// The command line of a whole argument list (UTF-8), each argument quoted as needed.
std::wstring commandLine(const std::vector<std::string>& argv);

struct LaunchOptions {
    bool hidden = true;        // no console window, the first window shown hidden
    bool captureOutput = true; // standard output collected; otherwise it goes to NUL
    bool endOnTimeout = true;  // a program still running at the time-out is ended
};

// Starts applicationPath (empty: the first word of commandLine, looked up as CreateProcess does)
// with commandLine, standard input and error from and to NUL, and waits at most timeoutMs for it.
CommandResult runProgram(const std::wstring& applicationPath, const std::wstring& commandLine, int timeoutMs,
                         const LaunchOptions& options);

// The system folder (C:\Windows\System32) followed by name.
std::wstring systemFilePath(const wchar_t* name);

// The full path of the program a command names: a full path (drive or network) as it is; a bare
// name (".exe" added when it has no extension) in the system folder or its "wbem" folder, never
// in the current or the program's folder where a planted file could wait. Empty for anything
// else and for a bare name found in neither.
std::wstring programPath(const std::string& program);

} // namespace win32
} // namespace platform
