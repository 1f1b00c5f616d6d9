#include "PpdHandover.h"

#include "PPDText.h"
#include "PrivateSpool.h"
#include "SettingsPPD.h"
#include "SharedFolderFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace UtilityMod {

PpdHandover::PpdHandover(const Command &lpadmin, const QString &ppdPath) : m_lpadmin(lpadmin)
{
    // The command is options and their values, pairwise: "-P" is looked for
    // among the options only (a location may read "-P" too).
    qsizetype option = -1;
    for (qsizetype i = 0; i + 1 < m_lpadmin.arguments.size(); i += 2) {
        if (m_lpadmin.arguments.at(i) == QLatin1String("-P"))
            option = i;
    }
    // No PPD, or an empty path that names none: nothing to hand over.
    if (option < 0 || ppdPath.isEmpty())
        return;

    QByteArray bytes = writtenPPDBytes(ppdPath);
    if (bytes.isEmpty()) {
        const QFileInfo ppd(ppdPath);
        const platform::SharedFileResult read = platform::readSharedFile(ppd.absolutePath(), ppd.fileName(), kMaxPpdBytes);
        if (!read.ok) {
            m_error = QStringLiteral("The printer could not be installed: its settings file cannot be read. %1")
                          .arg(read.missing ? QStringLiteral("%1 does not exist.").arg(ppdPath) : read.error);
            return;
        }
        bytes = read.bytes;
    }
    // One name per process: installations run one after the other, and an
    // older copy of this process's (left by a crash) is replaced.
    const PrivateFile copy =
        writePrivateFile(QStringLiteral("lpadmin-%1.ppd").arg(QCoreApplication::applicationPid()), bytes);
    if (!copy.ok()) {
        m_error = QStringLiteral("The printer could not be installed: its settings file could not be prepared for "
                                 "CUPS. %1")
                      .arg(copy.error);
        return;
    }
    m_copy = copy.path;
    m_lpadmin.arguments[option + 1] = m_copy;
}

PpdHandover::~PpdHandover()
{
    if (!m_copy.isEmpty())
        QFile::remove(m_copy);
}

} // namespace UtilityMod
