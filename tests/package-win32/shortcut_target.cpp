// Reads a shell link (.lnk) as the shell does when the operator clicks it, and prints its target
// and its working folder, one a line in UTF-8. Exits with 1 and the failed call's name and code on
// standard error when the link cannot be read.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>

#include "app-win32/ComPtr.h"
#include "platform/win32/WideText.h"

namespace {

int failed(const char* call, HRESULT result)
{
    std::fprintf(stderr, "%s failed: 0x%08lx\n", call, static_cast<unsigned long>(result));
    return 1;
}

int printShortcut(const wchar_t* path)
{
    win32app::TComPtr<IShellLinkW> link;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
        reinterpret_cast<void**>(link.Receive()));
    if (FAILED(result))
        return failed("CoCreateInstance(ShellLink)", result);
    win32app::TComPtr<IPersistFile> file;
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Receive()));
    if (FAILED(result))
        return failed("QueryInterface(IPersistFile)", result);
    result = file->Load(path, STGM_READ);
    if (FAILED(result))
        return failed("IPersistFile::Load", result);
    wchar_t target[MAX_PATH] = {};
    result = link->GetPath(target, MAX_PATH, nullptr, 0);
    if (FAILED(result))
        return failed("IShellLink::GetPath", result);
    wchar_t folder[MAX_PATH] = {};
    result = link->GetWorkingDirectory(folder, MAX_PATH);
    if (FAILED(result))
        return failed("IShellLink::GetWorkingDirectory", result);
    std::printf("%s\n%s\n", platform::win32::utf8FromWide(target).c_str(),
        platform::win32::utf8FromWide(folder).c_str());
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: shortcut_target LINK.lnk\n");
        return 2;
    }
    HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(result))
        return failed("CoInitializeEx", result);
    // The link's objects are gone before COM is.
    int status = printShortcut(argv[1]);
    CoUninitialize();
    return status;
}
