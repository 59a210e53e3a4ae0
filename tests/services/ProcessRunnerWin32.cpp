// Running a program of the tests' own on Windows: CreateProcessW in the given
// folder, its two output streams written to files of a scratch folder (no
// pipes to drain while waiting), then read back once it has ended.
#include "ProcessRunner.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <windows.h>

namespace kelvaro::testing {

namespace {

// One argument quoted the way the C runtime's command-line parser reads it
// back: backslashes are literal except before a quote.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            out.append(backslashes * 2 + 1, L'\\');
        else
            out.append(backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, L'\\');
    out.push_back(L'"');
    return out;
}

// An inheritable handle that closes itself.
class OutputFile {
public:
    explicit OutputFile(const std::filesystem::path& path)
    {
        SECURITY_ATTRIBUTES inherit { sizeof inherit, nullptr, TRUE };
        m_handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_handle == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot create " + path.string());
    }
    ~OutputFile() { ::CloseHandle(m_handle); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// Read back as text: the C runtime writes a program's standard streams with
// CR LF line ends, which text mode turns back into the tests' '\n'.
std::string contentOf(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

} // namespace

ProcessResult runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
    const std::filesystem::path& folder)
{
    const TempFolder outputs;
    const auto outPath = outputs.path() / "out";
    const auto errPath = outputs.path() / "err";
    ProcessResult result;
    {
        OutputFile out(outPath);
        OutputFile err(errPath);
        std::wstring commandLine = quoted(program.wstring());
        for (const std::string& argument : arguments)
            commandLine += L" " + quoted(std::filesystem::path(argument).wstring());
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = out.get();
        startup.hStdError = err.get();
        PROCESS_INFORMATION process {};
        if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                folder.c_str(), &startup, &process)
            == 0)
            throw std::runtime_error("cannot start " + program.string());
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (::GetExitCodeProcess(process.hProcess, &code) != 0)
            result.exitCode = static_cast<int>(code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    result.out = contentOf(outPath);
    result.err = contentOf(errPath);
    return result;
}

} // namespace kelvaro::testing
