"""A word of 100,000 letters: the end-of-game box still fits on the screen
with its OK button in sight, Ctrl+C still copies the whole message, and Enter
closes it so that the next game starts."""

from kelvaro_e2e import BLACK, check, run, wait_until

WORD = "z" * 100000
SCREEN = (1024, 768)


def body(session):
    session.start_x(*SCREEN)
    program = session.stage_program(words=[WORD])
    game = session.start_game(program)
    game.wait_for_tile("A", BLACK, timeout=30)
    # Ten wrong letters set the dragon free; the game is over some seconds later.
    for letter in "ABCDEFGHIJ":
        game.click_tile(letter)
    box = game.wait_for_box("Information", timeout=60)
    x, y, width, height = session.geometry(box)
    check(x >= 0 and y >= 0 and x + width <= SCREEN[0] and y + height <= SCREEN[1],
          f"the box is {width}x{height} at {x},{y}, off the {SCREEN[0]}x{SCREEN[1]} screen")
    print(f"the end-of-game box for a 100,000-letter word is {width}x{height} at {x},{y}")
    text = game.box_text(box)
    check(WORD.upper() in text, f"Ctrl+C did not copy the whole word ({len(text)} characters)")
    session.xdotool("key", "Return")
    wait_until(lambda: not session.windows_named("Information"), 10, "the box to close")
    game.wait_for_tile("A", BLACK, timeout=15)
    check(game.alive(), "the program ended")


if __name__ == "__main__":
    run("huge_word_box", body)
