/*
 * Derives the application title and the error box text by string rules.
 */
#include "ui/platform/application_title.h"

#include <QFileInfo>

namespace platform {

QString TitleFromProgramFile(const QString& path) {
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.indexOf(u'.');
    // A file named "myTOOL.v2.bin" leaves "myTOOL", which is returned as "mytool".
    if (dot >= 0) name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // "Done?" gains a dot, while "Done!" stays, since "!" is 33 and "." is 46.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

}  // namespace platform
