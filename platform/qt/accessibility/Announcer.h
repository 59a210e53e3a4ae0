#pragma once

// The window's voice for a screen reader: a widget that is never shown, whose
// accessible role is a notification. A reader speaks a notification when it
// is reported shown, wherever the focus is (Orca does so for no other object
// that is not focused, and the game keeps the focus on Exit), so each sentence
// of the game becomes the notification's name and is reported as a showing.

#include <QWidget>

namespace kelvaro {

class Announcer final : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);

    // Has the sentence spoken at once.
    void announce(const QString& text);
};

} // namespace kelvaro
