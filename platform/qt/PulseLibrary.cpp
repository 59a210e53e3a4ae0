/*
 * Opens the PulseAudio client library at run time and fills a table of function pointers from it.
 * PulseLibrary::load() runs open() under a once flag; open() hands table members to resolve(),
 * which throws at the first name not found, and turns that into a null result and a stored
 * message. The table is given out only after every lookup has succeeded, so a caller has one
 * pointer to check. The message has its own mutex, so reading it does not wait for a load in
 * progress.
 */
#include "platform/qt/PulseLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>
#include <utility>

namespace kelvaro {

namespace {

// The soname the client library has had since version 0.9; the library stays
// open for the rest of the process, as a linked one would.
constexpr const char* libraryName = "libpulse.so.0";

// Why the library could not be used. load() writes it inside its call_once,
// but lastError() may be called on another thread before or during that.
std::mutex g_errorMutex;
std::string g_error;

void setError(std::string why)
{
    const std::lock_guard lock(g_errorMutex);
    g_error = std::move(why);
}

// Function is deduced from the table member, so the cast yields exactly the pointer type that
// member was declared with. When the lookup fails the member is left as it was, and the message
// names the one symbol, as in "libpulse.so.0 has no pa_timeval_add".
template <class Function> void resolve(void* library, const char* name, Function& function)
{
    void* symbol = ::dlsym(library, name);
    if (symbol == nullptr)
        throw std::runtime_error(std::string(libraryName) + " has no " + name);
    function = reinterpret_cast<Function>(symbol);
}

const PulseFunctions* open()
{
    // RTLD_NOW binds undefined functions here, so one that is missing fails the open instead of a
    // later call; RTLD_LOCAL keeps the symbols out of the global scope, so they are looked up
    // through this handle.
    void* library = ::dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        setError(why != nullptr ? why : std::string("cannot open ") + libraryName);
        return nullptr;
    }
    // Static because the pointer returned below is used long after this call ends.
    static PulseFunctions functions;
    try {
        resolve(library, "pa_bytes_to_usec", functions.bytes_to_usec);
        resolve(library, "pa_channel_map_init_extend", functions.channel_map_init_extend);
        resolve(library, "pa_context_connect", functions.context_connect);
        resolve(library, "pa_context_disconnect", functions.context_disconnect);
        resolve(library, "pa_context_get_state", functions.context_get_state);
        resolve(library, "pa_context_new", functions.context_new);
        resolve(library, "pa_context_set_state_callback", functions.context_set_state_callback);
        resolve(library, "pa_context_unref", functions.context_unref);
        resolve(library, "pa_frame_size", functions.frame_size);
        resolve(library, "pa_gettimeofday", functions.gettimeofday);
        resolve(library, "pa_operation_unref", functions.operation_unref);
        resolve(library, "pa_sample_spec_valid", functions.sample_spec_valid);
        resolve(library, "pa_stream_connect_playback", functions.stream_connect_playback);
        resolve(library, "pa_stream_disconnect", functions.stream_disconnect);
        resolve(library, "pa_stream_drain", functions.stream_drain);
        resolve(library, "pa_stream_get_state", functions.stream_get_state);
        resolve(library, "pa_stream_new", functions.stream_new);
        resolve(library, "pa_stream_set_state_callback", functions.stream_set_state_callback);
        resolve(library, "pa_stream_set_write_callback", functions.stream_set_write_callback);
        resolve(library, "pa_stream_unref", functions.stream_unref);
        resolve(library, "pa_stream_write", functions.stream_write);
        resolve(library, "pa_threaded_mainloop_free", functions.threaded_mainloop_free);
        resolve(library, "pa_threaded_mainloop_get_api", functions.threaded_mainloop_get_api);
        resolve(library, "pa_threaded_mainloop_lock", functions.threaded_mainloop_lock);
        resolve(library, "pa_threaded_mainloop_new", functions.threaded_mainloop_new);
        resolve(library, "pa_threaded_mainloop_start", functions.threaded_mainloop_start);
        resolve(library, "pa_threaded_mainloop_stop", functions.threaded_mainloop_stop);
        resolve(library, "pa_threaded_mainloop_unlock", functions.threaded_mainloop_unlock);
        resolve(library, "pa_timeval_add", functions.timeval_add);
        resolve(library, "pa_usec_to_bytes", functions.usec_to_bytes);
    } catch (const std::runtime_error& error) {
        setError(error.what());
        ::dlclose(library);
        // Members resolved before the failure may point into the library just closed, so the table
        // must not be given out.
        return nullptr;
    }
    return &functions;
}

} // namespace

const PulseFunctions* PulseLibrary::load()
{
    static std::once_flag once;
    static const PulseFunctions* loaded = nullptr;
    // A null result counts as done: a failed open is not tried again, and later callers get the
    // same null.
    std::call_once(once, [] { loaded = open(); });
    return loaded;
}

std::string PulseLibrary::lastError()
{
    // The returned copy is made before the lock is released.
    const std::lock_guard lock(g_errorMutex);
    return g_error;
}

} // namespace kelvaro
