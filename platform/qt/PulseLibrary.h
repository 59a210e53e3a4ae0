#pragma once

// PulseAudio's client library, opened when the first sound is due rather than
// linked: a player who never hears a sound (or has the sound switched off)
// never pays for the library and the codec libraries it brings along. The
// functions the desktop's sound output calls are looked up once, by name.

#include <pulse/pulseaudio.h>

#include <string>

namespace kelvaro {

struct PulseFunctions {
    decltype(&::pa_bytes_to_usec) bytes_to_usec = nullptr;
    decltype(&::pa_channel_map_init_extend) channel_map_init_extend = nullptr;
    decltype(&::pa_context_connect) context_connect = nullptr;
    decltype(&::pa_context_disconnect) context_disconnect = nullptr;
    decltype(&::pa_context_get_state) context_get_state = nullptr;
    decltype(&::pa_context_new) context_new = nullptr;
    decltype(&::pa_context_set_state_callback) context_set_state_callback = nullptr;
    decltype(&::pa_context_unref) context_unref = nullptr;
    decltype(&::pa_frame_size) frame_size = nullptr;
    decltype(&::pa_gettimeofday) gettimeofday = nullptr;
    decltype(&::pa_operation_unref) operation_unref = nullptr;
    decltype(&::pa_sample_spec_valid) sample_spec_valid = nullptr;
    decltype(&::pa_stream_connect_playback) stream_connect_playback = nullptr;
    decltype(&::pa_stream_disconnect) stream_disconnect = nullptr;
    decltype(&::pa_stream_drain) stream_drain = nullptr;
    decltype(&::pa_stream_get_state) stream_get_state = nullptr;
    decltype(&::pa_stream_new) stream_new = nullptr;
    decltype(&::pa_stream_set_state_callback) stream_set_state_callback = nullptr;
    decltype(&::pa_stream_set_write_callback) stream_set_write_callback = nullptr;
    decltype(&::pa_stream_unref) stream_unref = nullptr;
    decltype(&::pa_stream_write) stream_write = nullptr;
    decltype(&::pa_threaded_mainloop_free) threaded_mainloop_free = nullptr;
    decltype(&::pa_threaded_mainloop_get_api) threaded_mainloop_get_api = nullptr;
    decltype(&::pa_threaded_mainloop_lock) threaded_mainloop_lock = nullptr;
    decltype(&::pa_threaded_mainloop_new) threaded_mainloop_new = nullptr;
    decltype(&::pa_threaded_mainloop_start) threaded_mainloop_start = nullptr;
    decltype(&::pa_threaded_mainloop_stop) threaded_mainloop_stop = nullptr;
    decltype(&::pa_threaded_mainloop_unlock) threaded_mainloop_unlock = nullptr;
    decltype(&::pa_timeval_add) timeval_add = nullptr;
    decltype(&::pa_usec_to_bytes) usec_to_bytes = nullptr;
};

class PulseLibrary {
public:
    // Opens the library and looks its functions up, once for the process (the
    // first caller does the work, later ones wait for it). Answers null when
    // the library or one of its functions is missing; lastError() then says
    // why. It may take a while (the library is read from disk): call it on a
    // thread that may wait, never on the user-interface thread.
    static const PulseFunctions* load();
    // Why load() answered null; empty before it was called or when it succeeded.
    static std::string lastError();
};

} // namespace kelvaro
