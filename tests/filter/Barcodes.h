#pragma once
// Barcodes read back from a printed label with zbarimg (zbar-tools).
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The Code 128 barcodes zbarimg reads in a picture, as their texts. A
// picture that cannot be handed to zbarimg reads as a text no label holds,
// so that a test expecting no barcode cannot pass on it.
inline QStringList barcodesIn(const QImage &picture)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("label.png"));
    if (!picture.save(file))
        return {QStringLiteral("(the picture could not be saved)")};
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                                           QStringLiteral("-Scode128.enable"), file});
    zbar.waitForFinished(60000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
