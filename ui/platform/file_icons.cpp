/*
 * Folders go to Qt's provider; other entries get icon and type text from a MIME lookup by name
 * alone.
 */
#include "ui/platform/file_icons.h"

#include <QFileInfo>
#include <QMimeType>

namespace platform {

FileIcons::FileIcons() { setOptions(DontUseCustomDirectoryIcons); }

QIcon FileIcons::icon(const QFileInfo& info) const {
    if (info.isDir()) return QFileIconProvider::icon(info);
    const QMimeType mimeType = mimeTypes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    const QIcon themed = QIcon::fromTheme(mimeType.iconName());
    // The icon theme may lack this type: the generic file icon then stands in.
    return themed.isNull() ? QFileIconProvider::icon(File) : themed;
}

QString FileIcons::type(const QFileInfo& info) const {
    if (info.isDir()) return QFileIconProvider::type(info);
    const QMimeType mimeType = mimeTypes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    // A type without a description shows its MIME name.
    return mimeType.comment().isEmpty() ? mimeType.name() : mimeType.comment();
}

}  // namespace platform
