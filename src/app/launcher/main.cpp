// napisy: a later start, as every click in a file manager is, hands its command line to the running
// tray program without loading the window libraries; when none runs, it becomes the tray program.
#include "app/SingleInstance.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <unistd.h>

using namespace subvane;

int main(int argc, char** argv) try {
    {
        TSingleInstance instance;
        if (!instance.IsFirst())
            return HandOver(instance, {argv, argv + argc});
    } // let go, for the tray program to take
    const std::filesystem::path tray = ExecutableFolder().parent_path() / SUBVANE_TRAY_PROGRAM;
    ::execv(tray.c_str(), argv);
    std::cerr << "napisy: nie można uruchomić " << tray.string() << ": " << std::strerror(errno) << '\n';
    return 2;
} catch (const std::exception& e) {
    std::cerr << "napisy: " << e.what() << '\n';
    return 2;
}
