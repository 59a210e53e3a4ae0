#include "platform/qt/accessibility/ReadablePalette.h"

namespace kelvaro {

QPalette readablePalette()
{
    // Built from the face alone: the toolkit derives the bevel shades, the
    // window colour (the face itself) and black text for every role.
    QPalette palette(classicButtonFace);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
}

} // namespace kelvaro
