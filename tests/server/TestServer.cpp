// Plays the server in the tests and benchmarks. It takes no arguments (the controller passes none);
// what it does comes from the environment, which it inherits: VELMOR_TEST_SCRIPT holds actions
// separated by ';', run in order:
//   out:TEXT  err:TEXT   TEXT to standard output / error ("\n" and "\r" are turned into line ends)
//   burst:N  errburst:N  N bytes of a counting pattern on standard output / error, in one write
//   lines:N              N bytes of numbered 80-character lines (79 characters and LF) on
//                        standard output, printed line by line through stdio
//   longlines:N          the same with lines of 10,000 characters
//   flushedlines:N       N bytes of 80-character lines, each in a write of its own
//   oneline:N            N bytes of one line without a line end, through stdio
//   mixed:N              N/2 bytes of counting records (see CountingRecords.h) on each of
//                        standard output and standard error, in blocks taking turns
//   nul                  "a", a NUL byte and "b" on standard output
//   copyin:FILE          copy standard input to FILE byte for byte until it ends
//   echo                 copy standard input to standard output until it ends
//   until:LINE           read standard input until a line (without its line end) is LINE
//   ignoreterm           from now on ignore the system's request to end (SIGTERM; Ctrl+C)
//   handles              the values of its standard output and error handles in hexadecimal,
//                        separated by a blank and followed by LF, on standard output (Windows)
//   pwd                  the working directory and LF on standard output
//   fds                  the open descriptors, e.g. "0 1 2" and LF, on standard output (POSIX)
//   child                start a child process that lives on; its pid and LF on standard output
//   askable              from now on, being asked to end as the system asks a console program
//                        (SIGTERM; Ctrl+C on Windows) writes "asked" and LF and ends with exit
//                        code 0; on Windows it takes Ctrl+C as it inherited it, ignored or not
//   sleep:MS             pause
//   exit  exit:CODE      end now, with exit code 0 or CODE
//   signal:N             end now, killed by signal N (without a core file; POSIX)
// After the last action it waits for ever without reading its input.
#include "CountingRecords.h"
#include "NumberedLines.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// Standard input, output or error by their POSIX numbers.
HANDLE standardHandle(int stream)
{
    return ::GetStdHandle(stream == 0 ? STD_INPUT_HANDLE : stream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

void writeAll(HANDLE handle, const char* data, size_t size)
{
    while (size > 0) {
        DWORD count = 0;
        if (!::WriteFile(handle, data, static_cast<DWORD>(std::min<size_t>(size, 1 << 20)), &count, nullptr) || count == 0)
            std::exit(3);
        data += count;
        size -= count;
    }
}

void writeAll(int stream, const char* data, size_t size)
{
    writeAll(standardHandle(stream), data, size);
}
#else
void writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t count = write(fd, data, size);
        if (count <= 0)
            std::exit(3);
        data += count;
        size -= static_cast<size_t>(count);
    }
}
#endif

void writeText(int fd, std::string text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'r')) {
            out += text[i + 1] == 'n' ? '\n' : '\r';
            ++i;
        } else {
            out += text[i];
        }
    }
    writeAll(fd, out.data(), out.size());
}

#ifdef _WIN32
void copyInputTo(const std::string& path)
{
    // Shared, so that the test can read what has come so far.
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        std::exit(4);
    char buffer[4096];
    DWORD count;
    while (::ReadFile(standardHandle(0), buffer, sizeof buffer, &count, nullptr) && count > 0)
        writeAll(file, buffer, count);
    ::CloseHandle(file);
}

std::string currentDirectory()
{
    char folder[MAX_PATH];
    const DWORD length = ::GetCurrentDirectoryA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder)
        std::exit(5);
    return std::string(folder, length);
}

void echoInput()
{
    char buffer[4096];
    DWORD count;
    while (::ReadFile(standardHandle(0), buffer, sizeof buffer, &count, nullptr) && count > 0)
        writeAll(1, buffer, count);
}

void listHandles()
{
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%p %p\n", standardHandle(1), standardHandle(2));
    writeAll(1, line, static_cast<size_t>(length));
}

// A copy of this program with nothing to do, so that it lives on; it inherits no handle.
unsigned long startChild()
{
    char self[MAX_PATH];
    if (!::GetModuleFileNameA(nullptr, self, sizeof self))
        std::exit(7);
    ::SetEnvironmentVariableA("VELMOR_TEST_SCRIPT", "");
    std::string commandLine = std::string("\"") + self + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        std::exit(7);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return process.dwProcessId;
}

BOOL WINAPI endWhenAsked(DWORD event)
{
    if (event != CTRL_C_EVENT)
        return FALSE;
    writeAll(1, "asked\n", 6);
    ::ExitProcess(0);
}

void endWhenAsked()
{
    if (!::SetConsoleCtrlHandler(endWhenAsked, TRUE))
        std::exit(8);
}
#else
void copyInputTo(const std::string& path)
{
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        std::exit(4);
    char buffer[4096];
    ssize_t count;
    while ((count = read(0, buffer, sizeof buffer)) > 0)
        writeAll(file, buffer, static_cast<size_t>(count));
    close(file);
}

void echoInput()
{
    char buffer[4096];
    ssize_t count;
    while ((count = read(0, buffer, sizeof buffer)) > 0)
        writeAll(1, buffer, static_cast<size_t>(count));
}

std::string currentDirectory()
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        std::exit(5);
    return cwd;
}

pid_t startChild()
{
    pid_t pid = fork();
    if (pid == 0) {
        for (;;)
            pause();
    }
    return pid;
}

void listDescriptors()
{
    std::string list;
    DIR* dir = opendir("/proc/self/fd");
    int own = dirfd(dir);
    std::vector<int> fds;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        int fd = std::atoi(entry->d_name);
        if (fd != own)
            fds.push_back(fd);
    }
    closedir(dir);
    std::sort(fds.begin(), fds.end());
    for (int fd : fds)
        list += (list.empty() ? "" : " ") + std::to_string(fd);
    writeText(1, list + "\n");
}

void endWhenAsked()
{
    std::signal(SIGTERM, [](int) {
        writeAll(1, "asked\n", 6);
        _exit(0);
    });
}

void dieOfSignal(int signal)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::exit(6);
}
#endif

// Byte by byte, so that nothing after the line is taken from the input.
void readUntilLine(const std::string& wanted)
{
    std::string line;
    char byte = 0;
#ifdef _WIN32
    while (::_read(0, &byte, 1) == 1) {
#else
    while (::read(0, &byte, 1) == 1) {
#endif
        if (byte != '\n') {
            line += byte;
            continue;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == wanted)
            return;
        line.clear();
    }
    std::exit(4);  // the input ended without it
}

void run(const std::string& action)
{
    auto colon = action.find(':');
    std::string verb = action.substr(0, colon);
    std::string arg = colon == std::string::npos ? "" : action.substr(colon + 1);
    if (verb == "out" || verb == "err") {
        writeText(verb == "out" ? 1 : 2, arg);
    } else if (verb == "burst" || verb == "errburst") {
        std::string data(std::stoul(arg), '\0');
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>('A' + (i * 7 + i / 26) % 26);
        writeAll(verb == "burst" ? 1 : 2, data.data(), data.size());
    } else if (verb == "lines") {
        // Printed as a console server prints: numbered lines formatted one by one through the
        // C library, whose buffer for a pipe goes out in blocks of its own size.
        servertest::NumberedLines lines;
        for (size_t left = std::stoul(arg), number = 1; left > 0; ++number) {
            const size_t now = std::min(left, lines.Length);
            if (std::fwrite(lines.line(number).data(), 1, now, stdout) != now)
                std::exit(3);
            left -= now;
        }
        std::fflush(stdout);
    } else if (verb == "longlines" || verb == "oneline") {
        std::string line(verb == "longlines" ? 10000 : 8192, 'x');
        if (verb == "longlines")
            line.back() = '\n';
        for (size_t left = std::stoul(arg); left > 0;) {
            const size_t now = std::min(left, line.size());
            if (std::fwrite(line.data(), 1, now, stdout) != now)
                std::exit(3);
            left -= now;
        }
        std::fflush(stdout);
    } else if (verb == "flushedlines") {
        servertest::NumberedLines lines;
        for (size_t left = std::stoul(arg), number = 1; left > 0; ++number) {
            const size_t now = std::min(left, lines.Length);
            writeAll(1, lines.line(number).data(), now);
            left -= now;
        }
    } else if (verb == "mixed") {
        servertest::CountingRecords streams[2];
        std::vector<char> block(32768);
        for (size_t left = std::stoul(arg) / 2; left > 0;) {
            const size_t now = std::min(left, block.size());
            for (int stream = 0; stream < 2; ++stream) {
                streams[stream].fill(block.data(), now);
                writeAll(stream + 1, block.data(), now);
            }
            left -= now;
        }
    } else if (verb == "nul") {
        writeAll(1, "a\0b", 3);
    } else if (verb == "copyin") {
        copyInputTo(arg);
    } else if (verb == "pwd") {
        const std::string line = currentDirectory() + "\n";
        writeAll(1, line.data(), line.size());
    } else if (verb == "askable") {
        endWhenAsked();
    } else if (verb == "child") {
        writeText(1, std::to_string(startChild()) + "\n");
    } else if (verb == "sleep") {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoul(arg)));
    } else if (verb == "exit") {
        // Through unsigned: a Windows exit code may be above INT_MAX.
        std::exit(arg.empty() ? 0 : static_cast<int>(std::stoul(arg)));
    } else if (verb == "echo") {
        echoInput();
    } else if (verb == "until") {
        readUntilLine(arg);
    } else if (verb == "ignoreterm") {
#ifdef _WIN32
        ::SetConsoleCtrlHandler(nullptr, TRUE);
#else
        std::signal(SIGTERM, SIG_IGN);
#endif
#ifdef _WIN32
    } else if (verb == "handles") {
        listHandles();
#else
    } else if (verb == "fds") {
        listDescriptors();
    } else if (verb == "signal") {
        dieOfSignal(std::stoi(arg));
#endif
    }
}

} // namespace

int main()
{
#ifdef _WIN32
    // The bytes as they are written, without CR added before LF.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const char* script = std::getenv("VELMOR_TEST_SCRIPT");
    std::string actions = script ? script : "";
    size_t start = 0;
    while (start <= actions.size()) {
        size_t end = actions.find(';', start);
        if (end == std::string::npos)
            end = actions.size();
        if (end > start)
            run(actions.substr(start, end - start));
        start = end + 1;
    }
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
