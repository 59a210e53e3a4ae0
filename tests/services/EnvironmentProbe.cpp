// Runs the start of the program's module order in a process of its own and
// tells what it saw on standard output:
//   probe cwd              InitEnvironment, then the current folder and the
//                          first line of a wlist.txt opened by its bare name
//   probe startup          platform, environment and error-report modules, a
//                          main block, and the shutdown; every step is printed
//   probe startup-orphaned the same after deleting the program file and its
//                          folder, so that the folder cannot be made current
//   probe init-orphaned    InitEnvironment alone after the same deletion; tells
//                          the error it raised

#include "services/Environment.h"
#include "services/ErrorReport.h"
#include "services/Exceptions.h"
#include "services/ModuleOrder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

void printCurrentFolderAndWordFile()
{
    std::cout << "cwd " << std::filesystem::current_path().string() << '\n';
    std::ifstream words("wlist.txt");
    std::string line;
    if (words && std::getline(words, line))
        std::cout << "wlist " << line << '\n';
    else
        std::cout << "wlist (none)\n";
}

int runStartUp()
{
    kelvaro::ModuleOrder modules;
    const auto say = [](const char* text) { return [text] { std::cout << text << std::endl; }; };
    modules.add("platform", say("start platform"), say("stop platform"));
    modules.add(
        "environment", [] { kelvaro::InitEnvironment(); }, say("stop environment"));
    modules.add(
        "error report",
        [] {
            std::cout << "start error report" << std::endl;
            kelvaro::InstallExceptionHandler();
        },
        [] {
            kelvaro::RemoveExceptionHandler();
            std::cout << "stop error report" << std::endl;
        });
    return modules.run([] {
        std::cout << "main block" << std::endl;
        printCurrentFolderAndWordFile();
        return 0;
    });
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "cwd";
    if (mode == "cwd") {
        kelvaro::InitEnvironment();
        printCurrentFolderAndWordFile();
        return 0;
    }
    if (mode == "startup")
        return runStartUp();
    if (mode == "startup-orphaned" || mode == "init-orphaned") {
        const std::filesystem::path self = kelvaro::ProgramPath();
        std::filesystem::remove(self);
        std::filesystem::remove(self.parent_path());
        if (mode == "startup-orphaned")
            return runStartUp();
        try {
            kelvaro::InitEnvironment();
        } catch (const kelvaro::EInOutError& error) {
            std::cout << "EInOutError: " << error.what() << '\n';
            return 0;
        }
        std::cout << "no error\n";
        return 1;
    }
    std::cerr << "unknown mode " << mode << '\n';
    return 2;
}
