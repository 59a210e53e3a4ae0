/*
 * Copies a caption, dropping each ampersand that has a character after it and keeping that
 * character; a trailing ampersand stays.
 */
#include "platform/qt/accessibility/WithoutMnemonic.h"

namespace kelvaro {

QString withoutMnemonic(const QString& caption)
{
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        plain += caption[i];
    }
    return plain;
}

} // namespace kelvaro
