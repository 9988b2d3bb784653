#include <ruv/platform.h>

#include <dlfcn.h>

namespace ruv {

namespace {

using EntryPoint = void (*)();

bool Fail(std::string* error, std::string const& reason)
{
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

}  // namespace

ServiceRegistry* Platform::GetServiceRegistry()
{
    return getServiceRegistry();
}

bool Platform::LoadModule(char const* path, std::string* error)
{
    if (path == nullptr || *path == '\0') {
        return Fail(error, "cannot load a module without a path");
    }
    std::string const where(path);
    // Global, so that the module's services and the host share one set of
    // symbols; never closed, since its services may outlive any caller.
    void* const module = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
    if (module == nullptr) {
        char const* const reason = dlerror();
        return Fail(error, "cannot load module " + where + ": " + (reason != nullptr ? reason : "unknown reason"));
    }
    EntryPoint entries[2] = {nullptr, nullptr};
    char const* const names[2] = {"ruvPluginRegister", "ruvPluginInit"};
    for (int i = 0; i < 2; ++i) {
        dlerror();
        entries[i] = reinterpret_cast<EntryPoint>(dlsym(module, names[i]));
        if (entries[i] == nullptr) {
            return Fail(error, "module " + where + " has no entry point " + names[i]);
        }
    }
    entries[0]();
    entries[1]();
    return true;
}

Platform* platform()
{
    static Platform* const thePlatform = new Platform();
    return thePlatform;
}

}  // namespace ruv
