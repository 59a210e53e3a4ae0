// Running a program of the tests' own on POSIX systems: fork, a change of
// folder in the child, exec, and both output streams read through pipes.
#include "ProcessRunner.h"

#include <cerrno>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvaro::testing {

ProcessResult runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
    const std::filesystem::path& folder)
{
    int outPipe[2];
    int errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0)
        throw std::runtime_error("cannot create pipes");
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    // The child leaves through _exit, so the parent's exit handlers and buffered output are not
    // run a second time in the copy.
    if (child == 0) {
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        ::close(outPipe[1]);
        ::close(errPipe[1]);
        // The folder changes before execv, so a relative program path is looked up from folder.
        // Exit code 126 means the folder could not be entered, 127 that the program could not be
        // started.
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        std::vector<std::string> args { program.string() };
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        // execv finds the end of the list by this null; the other pointers lead into args, which
        // must stay unchanged until then.
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ProcessResult result;
    pollfd fds[2] = { { outPipe[0], POLLIN, 0 }, { errPipe[0], POLLIN, 0 } };
    int open = 2;
    char buffer[4096];
    // Both pipes are drained together: reading one to its end first could block for good once the
    // child fills the other.
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so the finished stream stays in the array
                // without waking the loop.
                fds[i].fd = -1;
                --open;
                continue;
            }
            (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace kelvaro::testing
