// Plays the server for the command line tests: writes to standard output the command line it was
// given (GetCommandLineW) and then its arguments as its C runtime split them (argv[0] first),
// each in UTF-8 and followed by a NUL byte.
#include <windows.h>

#include <string>

namespace {

void writeUtf8(const wchar_t* text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    DWORD written = 0;
    // With its terminating NUL.
    if (!::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr))
        ::ExitProcess(3);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    writeUtf8(::GetCommandLineW());
    for (int i = 0; i < argc; ++i)
        writeUtf8(argv[i]);
    return 0;
}
