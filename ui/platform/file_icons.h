// Icons and type names for the file dialog's list that never open a file.
// Qt's provider reads a file's first bytes to tell its type; on a named
// pipe, or a file such as /proc/kmsg, that read waits, and the dialog, with
// the whole window, would hang. The name's extension tells the type here.
#pragma once

#include <QFileIconProvider>
#include <QMimeDatabase>

namespace platform {

class FileIcons : public QFileIconProvider {
public:
    FileIcons();

    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QMimeDatabase mimeTypes_;
};

}  // namespace platform
