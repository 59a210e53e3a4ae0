#pragma once

// Marks a message window as an alert for screen readers: its name is its
// caption and its description the whole message, which the window's labels
// may show shortened (AccessibleAlert gives the description only where no
// label reads it whole). The accessible interfaces read the mark.

#include <QVariant>
#include <QWidget>

namespace kelvaro {

inline constexpr char alertProperty[] = "kelvaroAlert";

inline void markAsAlert(QWidget& window, const QString& wholeText)
{
    window.setProperty(alertProperty, true);
    window.setAccessibleDescription(wholeText);
}

inline bool isAlert(const QWidget& window)
{
    return window.property(alertProperty).toBool();
}

} // namespace kelvaro
