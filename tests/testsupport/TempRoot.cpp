#include "TempRoot.h"

#include "App.h"
#include "Paths.h"
#include "Resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempRoot::TempRoot()
{
    platform::Paths::instance().setRoot(m_dir.path());
    App::resetState();
}

TempRoot::~TempRoot()
{
    platform::Paths::instance().setRoot(QString());
}

bool TempRoot::writeFile(const QString &absolutePath, const QByteArray &bytes) const
{
    const QString full = sys(absolutePath);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray readFileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
