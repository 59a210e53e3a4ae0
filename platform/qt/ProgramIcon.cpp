#include "platform/qt/ProgramIcon.h"

#include <QDir>

namespace kelvaro {

QIcon programIcon()
{
    // The build embeds whichever sizes of the icon the assets hold, under this prefix.
    const QDir embedded(QStringLiteral(":/icons"));
    QIcon icon;
    for (const QString& name : embedded.entryList({ QStringLiteral("*.png") }, QDir::Files))
        icon.addFile(embedded.filePath(name));
    return icon;
}

} // namespace kelvaro
