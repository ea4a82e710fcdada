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
//   pwd                  the working directory and LF on standard output
//   fds                  the open descriptors, e.g. "0 1 2" and LF, on standard output
//   child                start a child process that lives on; its pid and LF on standard output
//   sleep:MS             pause
//   exit  exit:CODE      end now, with exit code 0 or CODE
//   signal:N             end now, killed by signal N (without a core file)
// After the last action it waits for ever without reading its input.
#include "CountingRecords.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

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
        char line[81];
        for (size_t left = std::stoul(arg), number = 1; left > 0; ++number) {
            std::snprintf(line, sizeof line, "%08zu %-70s\n", number, "line of server output");
            size_t now = std::min<size_t>(left, 80);
            if (std::fwrite(line, 1, now, stdout) != now)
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
        char line[81];
        for (size_t left = std::stoul(arg), number = 1; left > 0; ++number) {
            std::snprintf(line, sizeof line, "%08zu %-70s\n", number, "line of server output");
            const size_t now = std::min<size_t>(left, 80);
            writeAll(1, line, now);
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
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            std::exit(5);
        writeText(1, std::string(cwd) + "\n");
    } else if (verb == "fds") {
        listDescriptors();
    } else if (verb == "child") {
        pid_t pid = fork();
        if (pid == 0) {
            for (;;)
                pause();
        }
        writeText(1, std::to_string(pid) + "\n");
    } else if (verb == "sleep") {
        usleep(static_cast<useconds_t>(std::stoul(arg)) * 1000);
    } else if (verb == "exit") {
        std::exit(arg.empty() ? 0 : std::stoi(arg));
    } else if (verb == "signal") {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const int signal = std::stoi(arg);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        std::exit(6);
    }
}

} // namespace

int main()
{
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
        pause();
}
