#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

// A file the user chose (dropped on a window or picked in a chooser) and
// that the application reads with the user's own rights. Between the
// choice and the read, whoever may write the folder it lies in (a shared
// temporary folder, a download folder on a shared disk) can put something
// else under its name: a named pipe, whose open would wait for a writer for
// ever, or a link to a device, which never ends or changes something when
// opened. So the file is opened once and everything else works on that
// descriptor: a link is followed (an alias of the user's is as good as the
// file), but only a plain file is ever opened for reading; anything else is
// refused without being opened, with the reason.
//
//     const platform::ChosenFile pdf = platform::readChosenFile(path, kMaxBytes);
//     if (!pdf.ok) fail(QStringLiteral("\"%1\" cannot be opened: %2.").arg(name, pdf.reason));
namespace platform {

struct ChosenFile {
    bool ok = false;
    std::unique_ptr<QFile> file; // open for reading, positioned at the start (openChosenFile)
    QByteArray bytes;            // the whole content (readChosenFile)
    qint64 size = 0;             // the file's size when it was opened
    QString reason;              // why not, as a clause: "it is a named pipe, not a plain file"
};

// Opens the plain file `path` for reading (a link followed to it).
ChosenFile openChosenFile(const QString &path);

// Reads the whole plain file `path`, when it holds at most `maxBytes`.
ChosenFile readChosenFile(const QString &path, qint64 maxBytes);

} // namespace platform
