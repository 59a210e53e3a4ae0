"""The program's threads share the main malloc arena. The toolkit's threads
and the sound output's allocate little and seldom; an arena of their own
would reserve 64 MiB of address space each and touch pages of it for
nothing. After a game has played a sound, the program holds no thread arena:
no anonymous reserve of that size, inaccessible, as glibc keeps beyond an
arena's used part."""

import os
import time

from kelvaro_e2e import BLACK, Skipped, check, run

# glibc reserves each thread arena's heap as one 64 MiB mapping and makes
# accessible only what the heap uses; the rest stays a "---p" mapping. Thread
# stacks have guard pages of a few KiB, far below this.
ARENA_RESERVE_AT_LEAST = 1 << 20


def thread_arena_reserves(pid):
    reserves = []
    with open(f"/proc/{pid}/maps") as maps:
        for line in maps:
            fields = line.split()
            # Five fields: no file behind the mapping.
            if len(fields) == 5 and fields[1] == "---p":
                start, end = (int(x, 16) for x in fields[0].split("-"))
                if end - start >= ARENA_RESERVE_AT_LEAST:
                    reserves.append(fields[0])
    return reserves


def body(session):
    if os.environ.get("KELVARO_SANITIZE"):
        raise Skipped("the sanitizer build owns the allocator")
    session.start_pulse()
    session.start_x()
    program = session.stage_program(words=["zebra"])
    game = session.start_game(program)
    game.wait_for_tile("A", BLACK, timeout=15)
    # A wrong letter plays the two-second chain on the sound output's thread.
    game.click_tile("C")
    time.sleep(3)
    pid = game.process.pid
    threads = len(os.listdir(f"/proc/{pid}/task"))
    check(threads >= 2, f"the program runs {threads} thread(s), so nothing here is shared")
    reserves = thread_arena_reserves(pid)
    check(not reserves, f"{threads} threads hold thread arenas at {', '.join(reserves)}")
    print(f"{threads} threads, no thread arena")
    check(game.alive(), "the program ended")


if __name__ == "__main__":
    run("one_malloc_arena", body)
