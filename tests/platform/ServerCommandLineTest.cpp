// The server's command line on Windows as the server receives it: a program in a folder with
// blanks is started with the command line that serverCommandLine() builds, and tells what it got.
#include "platform/win32/CommandLine.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/WideText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::win32::UniqueHandle;
using platform::win32::serverCommandLine;
using platform::win32::utf8FromWide;

struct Received {
    std::string commandLine;
    std::vector<std::string> argv;
};

// Runs `program` with `commandLine` and takes what it writes: its command line and arguments.
Received run(const fs::path& program, std::wstring commandLine)
{
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    EXPECT_TRUE(::CreatePipe(&readEnd, &writeEnd, &inheritable, 0));
    UniqueHandle reading(readEnd);
    UniqueHandle writing(writeEnd);
    EXPECT_TRUE(::SetHandleInformation(reading.get(), HANDLE_FLAG_INHERIT, 0));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writing.get();
    startup.hStdError = writing.get();
    PROCESS_INFORMATION created{};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
            nullptr, &startup, &created)) {
        ADD_FAILURE() << "CreateProcess failed: " << ::GetLastError();
        return {};
    }
    const UniqueHandle process(created.hProcess);
    const UniqueHandle thread(created.hThread);
    // Ours gone, the read ends with the program.
    writing.reset();

    std::string output;
    char buffer[4096];
    DWORD count = 0;
    while (::ReadFile(reading.get(), buffer, sizeof buffer, &count, nullptr) && count > 0)
        output.append(buffer, count);
    EXPECT_EQ(::WaitForSingleObject(process.get(), 10000), WAIT_OBJECT_0);

    Received received;
    std::vector<std::string> parts;
    for (std::size_t start = 0, end; (end = output.find('\0', start)) != std::string::npos; start = end + 1)
        parts.push_back(output.substr(start, end - start));
    if (parts.empty()) {
        ADD_FAILURE() << "the program wrote nothing";
        return received;
    }
    received.commandLine = parts.front();
    received.argv.assign(parts.begin() + 1, parts.end());
    return received;
}

// The printing program copied into a folder with blanks (and a character beyond ASCII) in its
// name, removed with the test program's end.
class ProgramInAFolderWithBlanks {
public:
    ProgramInAFolderWithBlanks()
    {
        folder_ = fs::temp_directory_path()
            / (L"velmor command line " + std::to_wstring(::GetCurrentProcessId()) + L" \u00e9t\u00e9");
        fs::create_directories(folder_);
        program_ = folder_ / L"print command line.exe";
        fs::copy_file(fs::path(platform::win32::wideFromUtf8(VELMOR_PRINT_COMMAND_LINE)), program_);
    }
    ~ProgramInAFolderWithBlanks()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    const fs::path& program() const { return program_; }

private:
    fs::path folder_;
    fs::path program_;
};

const ProgramInAFolderWithBlanks printer;

struct LineCase {
    const char* name;
    std::wstring arguments;
    // What the program's C runtime makes of them, after argv[0].
    std::vector<std::string> words;
};

const LineCase LineCases[] = {
    {"none", L"", {}},
    {"words", L"-Xmx2G nogui", {"-Xmx2G", "nogui"}},
    {"blanks kept in the line", L"   a\t  b   ", {"a", "b"}},
    {"quoted words", L"\"my world\" --name=\"a b\" \"\"", {"my world", "--name=a b", ""}},
    {"backslashes", LR"(C:\dir\ "C:\with blank\\" a\"b \\\"c)", {"C:\\dir\\", "C:\\with blank\\", "a\"b", "\\\"c"}},
    {"nothing expanded", L"%PATH% $HOME 'single' ^x", {"%PATH%", "$HOME", "'single'", "^x"}},
    {"beyond ASCII", L"w\u00f6rld \"\u20ac 1\"", {"w\xC3\xB6rld", "\xE2\x82\xAC 1"}},
};

// Each case starts the program once: the path in double quotes, then the arguments as written.
TEST(ServerCommandLine, HandsTheQuotedPathAndTheArgumentsAsWritten)
{
    const std::wstring path = printer.program().wstring();
    for (const LineCase& c : LineCases) {
        SCOPED_TRACE(c.name);
        const Received received = run(printer.program(), serverCommandLine(path, c.arguments));
        const std::wstring expected = L"\"" + path + L"\"" + (c.arguments.empty() ? L"" : L" " + c.arguments);
        EXPECT_EQ(received.commandLine, utf8FromWide(expected));
        std::vector<std::string> argv{utf8FromWide(path)};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(received.argv, argv);
    }
}

} // namespace
