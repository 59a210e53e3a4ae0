"""Reading recorded samples and the game's own sounds, and finding one in the
other, with the standard library only."""

import array
import math
import wave

BLOCK = 110  # samples of 10 ms at 11025 Hz


def read_recording(path):
    samples = array.array("h")
    with open(path, "rb") as f:
        data = f.read()
    samples.frombytes(data[: len(data) // 2 * 2])
    return [s / 32768.0 for s in samples]


def read_wave(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 1 and w.getnchannels() == 1, "expected 8-bit mono"
        rate = w.getframerate()
        frames = w.readframes(w.getnframes())
    return rate, [(b - 128) / 128.0 for b in frames]


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / len(samples)) if samples else 0.0


def envelope(samples):
    return [rms(samples[i:i + BLOCK]) for i in range(0, len(samples) - BLOCK + 1, BLOCK)]


def first_loud_block(samples, threshold, start=0):
    env = envelope(samples)
    for i in range(start // BLOCK, len(env)):
        if env[i] > threshold:
            return i * BLOCK
    return None


def correlation(a, b):
    n = min(len(a), len(b))
    if n == 0:
        return 0.0
    ma = sum(a[:n]) / n
    mb = sum(b[:n]) / n
    num = sum((a[i] - ma) * (b[i] - mb) for i in range(n))
    da = math.sqrt(sum((a[i] - ma) ** 2 for i in range(n)))
    db = math.sqrt(sum((b[i] - mb) ** 2 for i in range(n)))
    return num / (da * db) if da > 0 and db > 0 else 0.0


def best_match(recording, template, start=700, length=2600):
    """Where a piece of the template (length samples from start) fits best in
    the recording, as the recording offset at which the whole template would
    begin, and how well (the correlation coefficient). The piece is found by
    10 ms envelopes first, then sample by sample around the best envelope
    position. A piece, not the whole template: a recording may miss a sound's
    first milliseconds, or the sound may have been cut off."""
    piece = template[start:start + length]
    env_r = envelope(recording)
    env_p = envelope(piece)
    best_block, best_env = 0, -2.0
    for lag in range(0, max(1, len(env_r) - len(env_p) + 1)):
        c = correlation(env_r[lag:lag + len(env_p)], env_p)
        if c > best_env:
            best_block, best_env = lag, c
    best_offset, best = 0, -2.0
    centre = best_block * BLOCK
    for offset in range(max(0, centre - 2 * BLOCK), min(len(recording) - len(piece), centre + 2 * BLOCK) + 1):
        c = correlation(recording[offset:offset + len(piece)], piece)
        if c > best:
            best_offset, best = offset, c
    return best_offset - start, best


def loud_blocks(samples, threshold, start=0):
    """How many 10 ms blocks from start on are louder than the threshold."""
    return sum(1 for e in envelope(samples[max(0, start):]) if e > threshold)
