// SPDX-License-Identifier: MIT
#include "quickstart.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace {

std::string environmentValue(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

std::string workingFolder()
{
    char *folder = ::getcwd(nullptr, 0);
    const std::string path = folder ? folder : "";
    std::free(folder);
    return path;
}

// The application beside the launcher in the build, or where it is installed. Named by its
// path: a sanitizer's dlopen would not search the launcher's own library path.
constexpr const char *applicationLibrary = "libquillfold-application.so";
constexpr const char *installedApplicationLibrary = QUILLFOLD_INSTALLED_APPLICATION;

std::string launcherFolder()
{
    char path[4096];
    const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path);
    const std::string launcher(path, size > 0 ? std::size_t(size) : 0);
    return launcher.substr(0, launcher.rfind('/') + 1);
}

} // namespace

std::optional<HandoverRequest> quickRequest(
    const std::vector<std::string> &arguments, const std::string &workingFolder)
{
    const std::string paneOption = "--pane";
    HandoverRequest request;
    bool paneGiven = false;
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        if (!paneGiven && *argument == paneOption && argument + 1 != arguments.end()) {
            request.pane = *++argument;
            paneGiven = true;
        } else if (!paneGiven && argument->rfind(paneOption + '=', 0) == 0) {
            request.pane = argument->substr(paneOption.size() + 1);
            paneGiven = true;
        } else if (argument->empty() || argument->front() == '-') {
            return std::nullopt;
        } else {
            request.files.push_back(
                argument->front() == '/' ? *argument : workingFolder + '/' + *argument);
        }
    }
    // The running program refuses a name it does not know, and the application then says what
    // is wrong; an empty one goes to the application at once.
    if (paneGiven && request.pane.empty())
        return std::nullopt;
    return request;
}

std::optional<HandoverResult> handOverQuickly(int argc, char *argv[])
{
    const std::string runtimeFolder = environmentValue("XDG_RUNTIME_DIR");
    const std::string folder = workingFolder();
    if (runtimeFolder.empty() || runtimeFolder.front() != '/' || folder.empty())
        return std::nullopt;
    std::optional<HandoverRequest> request
        = quickRequest(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), folder);
    if (!request)
        return std::nullopt;
    request->activationToken = environmentValue("XDG_ACTIVATION_TOKEN");
    request->startupId = environmentValue("DESKTOP_STARTUP_ID");
    return handOver(handoverAddress(runtimeFolder + '/' + socketFileName),
        encodeHandoverRequest(*request), handoverTimeoutMs);
}

int runApplication(int argc, char *argv[], bool triedHandover)
{
    void *application = nullptr;
    for (const char *place : { applicationLibrary, installedApplicationLibrary }) {
        if (!application)
            application = ::dlopen((launcherFolder() + place).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    using Main = int (*)(int, char **, bool);
    const auto run
        = application ? reinterpret_cast<Main>(::dlsym(application, "quillfoldMain")) : nullptr;
    if (!run) {
        std::fprintf(stderr, "quillfold: the application cannot be loaded: %s\n", ::dlerror());
        return 127;
    }
    return run(argc, argv, triedHandover);
}
