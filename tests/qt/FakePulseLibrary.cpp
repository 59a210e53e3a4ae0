// A library that takes the client library's name but has none of its
// functions, as a broken or partial installation would: the sound output must
// refuse it and say so.

extern "C" int kelvaro_fake_pulse_library();

extern "C" int kelvaro_fake_pulse_library()
{
    return 0;
}
