#pragma once

// Ctrl+C (the platform's copy key) in a message box or dialog puts its message
// on the clipboard, as the system's own boxes do, so that a player can paste
// an error into a report.

#include <QString>

class QKeyEvent;

namespace kelvaro {

// Copies the message and accepts the event when the event is the copy key;
// returns whether it was.
bool copyMessageOnCopyKey(QKeyEvent& event, const QString& message);

} // namespace kelvaro
