// What the system tells about a program, asked the way the shell asks it:
//
//   program_info_probe version FILE   the version information that a file's
//                                     Properties > Details shows, one
//                                     "name=value" line each
//   program_info_probe manifest FILE  the application manifest the loader
//                                     reads from the file (its resource 1 of
//                                     type RT_MANIFEST), as it stands
//
// Built for the tests only, never installed. Exit status 0 when it answered,
// 1 when the file has nothing to tell, 2 on a wrong command line.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// The strings Properties > Details shows, under these names.
const wchar_t* const versionStrings[] = {
    L"ProductName",
    L"ProductVersion",
    L"FileDescription",
    L"FileVersion",
    L"LegalCopyright",
    L"CompanyName",
    L"OriginalFilename",
    L"InternalName",
};

void printLine(const std::wstring& text)
{
    // UTF-8 on the standard output, whatever the console's code page.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    std::fputs(bytes.c_str(), stdout);
    std::fputc('\n', stdout);
}

int showVersion(const wchar_t* file)
{
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(file, &ignored);
    if (size == 0) {
        std::fprintf(stderr, "no version information (error %lu)\n", ::GetLastError());
        return 1;
    }
    std::vector<unsigned char> block(size);
    if (!::GetFileVersionInfoW(file, 0, size, block.data())) {
        std::fprintf(stderr, "the version information cannot be read (error %lu)\n", ::GetLastError());
        return 1;
    }
    void* value = nullptr;
    UINT length = 0;
    if (::VerQueryValueW(block.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        wchar_t text[64];
        std::swprintf(text, 64, L"fixed FileVersion=%lu.%lu.%lu.%lu", fixed->dwFileVersionMS >> 16,
            fixed->dwFileVersionMS & 0xFFFF, fixed->dwFileVersionLS >> 16, fixed->dwFileVersionLS & 0xFFFF);
        printLine(text);
        std::swprintf(text, 64, L"fixed ProductVersion=%lu.%lu.%lu.%lu", fixed->dwProductVersionMS >> 16,
            fixed->dwProductVersionMS & 0xFFFF, fixed->dwProductVersionLS >> 16,
            fixed->dwProductVersionLS & 0xFFFF);
        printLine(text);
    }
    // The shell shows the strings of the file's first language and code page.
    struct Translation {
        WORD language;
        WORD codePage;
    };
    if (!::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length)
        || length < sizeof(Translation)) {
        std::fprintf(stderr, "the version information names no language\n");
        return 1;
    }
    const auto* translation = static_cast<const Translation*>(value);
    for (const wchar_t* name : versionStrings) {
        wchar_t path[128];
        std::swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language,
            translation->codePage, name);
        if (::VerQueryValueW(block.data(), path, &value, &length) && length > 0)
            printLine(std::wstring(name) + L"=" + static_cast<const wchar_t*>(value));
    }
    return 0;
}

int showManifest(const wchar_t* file)
{
    // As data only: nothing of the file runs, and it need not be a program
    // this system could start.
    const HMODULE image
        = ::LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (image == nullptr) {
        std::fprintf(stderr, "the file cannot be loaded (error %lu)\n", ::GetLastError());
        return 1;
    }
    const HRSRC found = ::FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    const HGLOBAL loaded = found != nullptr ? ::LoadResource(image, found) : nullptr;
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    int status = 0;
    if (bytes == nullptr) {
        std::fprintf(stderr, "the file has no manifest as its resource 1\n");
        status = 1;
    } else {
        std::fwrite(bytes, 1, ::SizeofResource(image, found), stdout);
    }
    ::FreeLibrary(image);
    return status;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 3 && std::wcscmp(argv[1], L"version") == 0)
        return showVersion(argv[2]);
    if (argc == 3 && std::wcscmp(argv[1], L"manifest") == 0)
        return showManifest(argv[2]);
    std::fprintf(stderr, "usage: program_info_probe version FILE | manifest FILE\n");
    return 2;
}
